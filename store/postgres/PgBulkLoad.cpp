// Loading a whole directory onto a server through COPY.
#include "store/postgres/PgBulkLoad.h"

#include "store/OrderKeys.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgHistorySchema.h"
#include "store/postgres/PgMessages.h"
#include "store/postgres/PgSchema.h"
#include "store/postgres/PgSql.h"

#include <libpq-fe.h>

namespace tarvik {
namespace {

constexpr qsizetype kChunkBytes = 1 << 20;

// A value in COPY's text form: \N for blank, with the characters that
// separate fields and rows escaped.
void appendValue(QByteArray& line, const QVariant& value)
{
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    for (char c : value.toString().toUtf8()) {
        switch (c) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c;
        }
    }
}

}  // namespace

PgBulkLoad::PgBulkLoad(const QString& conninfo, Creation creation)
    : connection_(std::make_unique<PgConnection>(conninfo))
{
    connection_->exec(pgSql::noStatementTimeout());
    transaction_ = std::make_unique<PgTransaction>(*connection_);
    if (creation == Creation::MakeTable)
        connection_->exec(pgSchema::createSql());
    pgSchema::check(*connection_);
    // Filling an empty table and indexing it afterwards is several times
    // faster than keeping four indexes sorted row by row.
    if (connection_->run(pgSql::isEmpty()).text(0, 0) == u"t") {
        connection_->exec(pgSchema::dropIndexesSql());
        indexesDropped_ = true;
        // The load writes every key itself: the keys trigger, which would
        // fold each row again, rests until the load is done.
        if (connection_->run(pgSchema::keysTriggerExistsSql()).text(0, 0) == u"t") {
            connection_->exec(pgSchema::keysTriggerEnabledSql(false));
            keysTriggerRested_ = true;
        }
    }
    // The history keeps the load as one change, not a change per record.
    if (connection_->run(pgHistory::presentSql()).text(0, 0) == u"t") {
        connection_->exec(pgHistory::triggerEnabledSql(false));
        historyTriggerRested_ = true;
    }
    connection_->exec(pgSql::copyIn());
    copying_ = true;
}

PgBulkLoad::~PgBulkLoad()
{
    if (copying_ && PQstatus(connection_->handle()) == CONNECTION_OK) {
        PQputCopyEnd(connection_->handle(), "load abandoned");
        while (PGresult* result = PQgetResult(connection_->handle()))
            PQclear(result);
    }
}

QString PgBulkLoad::location() const
{
    return connection_->location();
}

void PgBulkLoad::add(const Record& record)
{
    refuseWhatTheServerCannotHold(record);
    for (const QVariant& value : record.values) {
        appendValue(buffer_, value);
        buffer_ += '\t';
    }
    appendValue(buffer_, pgSql::textKey(FieldId::FIO, record[FieldId::FIO]));
    buffer_ += '\t';
    appendValue(buffer_, pgSql::textKey(FieldId::Ul, record[FieldId::Ul]));
    buffer_ += '\n';
    ++added_;
    if (buffer_.size() >= kChunkBytes)
        flush();
}

// A text on the server holds no U+0000, which a file may (another program
// wrote it); the load stops there, naming the record, rather than the
// server refusing the whole load without saying where.
void PgBulkLoad::refuseWhatTheServerCannotHold(const Record& record) const
{
    for (int i = 0; i < kFieldCount; ++i) {
        const QVariant& value = record.values[i];
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0))) {
            throw Error(pgMessage::unstorableText(location(), record.id, pgSchema::columnName(FieldId(i))));
        }
    }
}

void PgBulkLoad::flush()
{
    if (!buffer_.isEmpty() && PQputCopyData(connection_->handle(), buffer_.constData(), int(buffer_.size())) != 1)
        connection_->fail();
    buffer_.clear();
}

void PgBulkLoad::finish()
{
    flush();
    copying_ = false;
    if (PQputCopyEnd(connection_->handle(), nullptr) != 1)
        connection_->fail();
    while (PGresult* raw = PQgetResult(connection_->handle())) {
        PgResult result(raw);
        if (PQresultStatus(raw) != PGRES_COMMAND_OK)
            connection_->fail(raw);
    }
    if (indexesDropped_)
        connection_->exec(pgSchema::indexesSql());
    if (keysTriggerRested_)
        connection_->exec(pgSchema::keysTriggerEnabledSql(true));
    if (historyTriggerRested_) {
        connection_->exec(pgHistory::triggerEnabledSql(true));
        pgHistory::recordLoad(*connection_, source_, added_);
    }
    transaction_->commit();
    connection_->exec(pgSql::analyze());
}

}  // namespace tarvik
