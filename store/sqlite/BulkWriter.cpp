// Loading a whole directory in one transaction.
#include "store/sqlite/BulkWriter.h"

#include "store/sqlite/RecordColumns.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteErrors.h"
#include "store/sqlite/SqliteSchema.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace tarvik {

BulkWriter::BulkWriter(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw Error(storeMessage::notFound(path));
    connection_ = std::make_unique<SqliteConnection>(path, SQLITE_OPEN_READWRITE);
    if (connection_->readOnly())
        throw Error(storeMessage::readOnly(path));
    sqlite3_busy_timeout(connection_->handle(), 3000);
    connection_->exec(QStringLiteral("PRAGMA synchronous = FULL; PRAGMA cache_size = -262144; "
                                     "PRAGMA temp_store = MEMORY; PRAGMA threads = 2"));
    sqliteSchema::check(*connection_);
    const bool empty =
        connection_->queryInt64(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Phones LIMIT 1)")) == 0;
    if (empty) {
        // Pages added to an empty file need no journal copy, while the WAL
        // would write every one of them twice.
        // Another program holding the file open keeps it in WAL: fine too.
        try {
            SqliteStatement mode = connection_->prepareOnce(QStringLiteral("PRAGMA journal_mode = DELETE"));
            journalSwitched_ = mode.step() && mode.text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
        } catch (const SqliteFailure&) {
            journalSwitched_ = false;
        }
    }
    connection_->exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Filling an empty table and indexing it afterwards is several times
    // faster than keeping four indexes sorted row by row.
    if (empty) {
        connection_->exec(sqliteSchema::dropIndexesSql());
        indexesDropped_ = true;
    }
    // The kept count is raised once at the end, not by a trigger per record.
    if (sqliteSchema::keepsCount(*connection_)) {
        connection_->exec(sqliteSchema::dropCountTriggersSql());
        countTriggersDropped_ = true;
    }
}

QString BulkWriter::location() const
{
    return connection_->path();
}

BulkWriter::~BulkWriter()
{
    if (!finished_ && !sqlite3_get_autocommit(connection_->handle()))
        sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    restoreJournal();
}

void BulkWriter::restoreJournal()
{
    if (journalSwitched_)
        sqlite3_exec(connection_->handle(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    journalSwitched_ = false;
}

void BulkWriter::abandon()
{
    failed_ = true;
    if (!sqlite3_get_autocommit(connection_->handle()))
        sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void BulkWriter::ensureLoading() const
{
    if (failed_) {
        throw Error(QStringLiteral("Загрузка в справочник %1 прервана ошибкой; справочник не изменён")
                        .arg(connection_->path()));
    }
}

void BulkWriter::add(const Record& record)
{
    ensureLoading();
    try {
        SqliteStatement statement = connection_->prepare(sqlText::insert());
        recordColumns::bind(statement, record);
        statement.run();
    } catch (const SqliteFailure& failure) {
        abandon();
        if (failure.code() == SQLITE_CONSTRAINT_UNIQUE)
            throw Error(storeMessage::duplicateNumber(record[FieldId::N].toLongLong()));
        throw;
    } catch (const Error&) {
        abandon();
        throw;
    }
    ++added_;
}

void BulkWriter::finish()
{
    if (finished_)
        return;
    ensureLoading();
    try {
        if (indexesDropped_)
            connection_->exec(sqliteSchema::indexesSql());
        if (countTriggersDropped_) {
            connection_->exec(QStringLiteral("UPDATE PhonesCount SET n = n + %1; %2")
                                  .arg(added_)
                                  .arg(sqliteSchema::countTriggersSql()));
        }
        connection_->exec(QStringLiteral("COMMIT"));
    } catch (const Error&) {
        abandon();
        throw;
    }
    finished_ = true;
    // Sampled statistics tell the planner all it needs at a fraction of the
    // cost of a full pass over every index.
    connection_->exec(QStringLiteral("PRAGMA analysis_limit = 2000; ANALYZE"));
    restoreJournal();
}

}  // namespace tarvik
