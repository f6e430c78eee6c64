// Loading a whole directory in one transaction.
#include "store/sqlite/BulkWriter.h"

#include "store/sqlite/RecordColumns.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteErrors.h"
#include "store/sqlite/SqliteHistorySchema.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/sqlite/SqliteTransaction.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace tarvik {

BulkWriter::BulkWriter(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw Error(storeMessage::notFound(path));
    connection_ = std::make_unique<SqliteConnection>(path, SqliteConnection::Access::ReadWrite);
    if (connection_->readOnly())
        throw Error(storeMessage::readOnly(path));
    sqlite3_busy_timeout(connection_->handle(), 3000);
    connection_->exec(sqlText::bulkLoadSettings());
    sqliteSchema::check(*connection_);
    const bool empty = connection_->queryInt64(sqlText::isEmpty()) != 0;
    if (empty) {
        // Pages added to an empty file need no journal copy, while the WAL
        // would write every one of them twice. Another program holding the
        // file open keeps it in WAL: the load is only slower then.
        try {
            setJournalMode(*connection_, QStringLiteral("delete"));
            journalSwitched_ = true;
        } catch (const Error&) {
            journalSwitched_ = false;
        }
    }
    // A load that cannot begin leaves the file as it found it, in WAL.
    try {
        transaction_ = std::make_unique<SqliteTransaction>(*connection_);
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
        // The load writes every key itself; a trigger that SQLite runs per
        // record would cost a statement journal each.
        if (connection_->queryInt64(sqlText::keysKeepers()) > 0) {
            connection_->exec(sqliteSchema::dropKeysTriggersSql());
            keysTriggersDropped_ = true;
        }
        // The history keeps the load as one change, not a change per record.
        if (sqliteHistory::present(*connection_)) {
            sqliteHistory::signWrites(*connection_);
            connection_->exec(sqliteHistory::dropTriggersSql());
            historyTriggersDropped_ = true;
        }
    } catch (const Error& failure) {
        abandon(failure);
        throw;
    }
}

QString BulkWriter::location() const
{
    return connection_->path();
}

BulkWriter::~BulkWriter()
{
    transaction_.reset();
    try {
        restoreJournal();
    } catch (const Error& failure) {
        // Nothing is left to raise it to: the load is being closed.
        qWarning("%s", failure.what());
    }
}

void BulkWriter::restoreJournal()
{
    if (!journalSwitched_)
        return;
    journalSwitched_ = false;
    setJournalMode(*connection_, QStringLiteral("wal"));
}

void BulkWriter::abandon(const Error& failure)
{
    failed_ = true;
    try {
        if (transaction_)
            transaction_->rollback();
        restoreJournal();
    } catch (const Error& endFailure) {
        throw Error(storeMessage::bothFailed(failure.message(), endFailure.message()));
    }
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
        if (failure.code() != SQLITE_CONSTRAINT_UNIQUE) {
            abandon(failure);
            throw;
        }
        const Error duplicate(storeMessage::duplicateNumber(record[FieldId::N].toLongLong()));
        abandon(duplicate);
        throw duplicate;
    } catch (const Error& failure) {
        abandon(failure);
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
            SqliteStatement raise = connection_->prepareOnce(sqlText::raiseKeptCount());
            raise.bindInt64(1, added_);
            raise.run();
            connection_->exec(sqliteSchema::countTriggersSql());
        }
        if (keysTriggersDropped_)
            connection_->exec(sqliteSchema::keysTriggersSql());
        if (historyTriggersDropped_) {
            connection_->exec(sqliteHistory::triggersSql());
            sqliteHistory::recordLoad(*connection_, source_, added_);
        }
    } catch (const Error& failure) {
        abandon(failure);
        throw;
    }
    try {
        transaction_->commit();
    } catch (const Error& failure) {
        abandon(failure);
        throw;
    }
    finished_ = true;
    connection_->exec(sqlText::analyze());
    restoreJournal();
}

}  // namespace tarvik
