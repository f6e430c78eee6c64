// Reading, pruning and undoing the history of a SQLite store.
#include "store/sqlite/SqliteChangeHistory.h"

#include "errors/Error.h"
#include "store/StoreMessages.h"
#include "store/sqlite/RecordColumns.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteHistorySchema.h"
#include "store/sqlite/SqliteTransaction.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace tarvik {
namespace {

// readChange() reads these by position, so the order here and its indexes 0 to 7 must change
// together. A NULL before or after comes out as empty text; record keeps its NULL, which
// readChange() tests for.
constexpr const char* kColumns = "change, at, op, record, who, desk, ifnull(before, ''), ifnull(after, '')";

Change readChange(const SqliteStatement& row)
{
    Change change;
    change.number = row.int64(0);
    change.time = row.text(1);
    change.operation = row.text(2);
    // SQLite reads a NULL integer as 0, so without this test a change without a record would seem
    // to belong to record 0.
    if (!row.isNull(3))
        change.record = row.int64(3);
    change.who = row.text(4);
    change.desk = row.text(5);
    change.before = row.text(6);
    change.after = row.text(7);
    return change;
}

// Lets statements wait up to five seconds for another connection's lock, set first so that the
// look for the history waits too. A store without a history ends the constructor with an error.
void prepare(SqliteConnection& connection)
{
    connection.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    if (!sqliteHistory::present(connection)) {
        throw Error(storeMessage::keepsNoHistory(connection.path()));
    }
}

}  // namespace

SqliteChangeHistory::SqliteChangeHistory(const QString& path)
{
    // Tested before opening, so that a missing file or a directory is reported as not found.
    if (!QFileInfo(path).isFile())
        throw Error(storeMessage::notFound(path));
    connection_ = std::make_unique<SqliteConnection>(path, SqliteConnection::Access::ReadWrite);
    prepare(*connection_);
    // The connection can turn out read-only although ReadWrite was asked for; list() and the
    // lookups still serve then, while begin() refuses.
    if (!connection_->readOnly())
        sqliteHistory::signWrites(*connection_);
}

SqliteChangeHistory::~SqliteChangeHistory() = default;

// Builds the WHERE clause from the filters given, newest change first. Placeholders are bound by
// position, so each value must be added in the same order as its condition. Rows are handed to
// `each` while the statement is still being stepped.
void SqliteChangeHistory::list(const ChangeFilter& filter, const std::function<void(const Change&)>& each)
{
    QStringList where;
    std::vector<QVariant> params;
    if (filter.record) {
        where << QStringLiteral("record = ?");
        params.emplace_back(qint64(*filter.record));
    }
    if (filter.since) {
        where << QStringLiteral("at >= ?");
        params.emplace_back(*filter.since);
    }
    // The end is exclusive and the start inclusive, so adjoining periods share no change.
    if (filter.until) {
        where << QStringLiteral("at < ?");
        params.emplace_back(*filter.until);
    }
    if (filter.who) {
        where << QStringLiteral("(who = ? OR desk = ?)");
        // Bound twice, since each `?` takes a value of its own.
        params.emplace_back(*filter.who);
        params.emplace_back(*filter.who);
    }
    QString sql = QStringLiteral("SELECT %1 FROM PhonesHistory").arg(QLatin1String(kColumns));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY change DESC");
    if (filter.limit) {
        // Applied after the descending order, so a limit of 10 keeps the ten highest change
        // numbers.
        sql += QStringLiteral(" LIMIT ?");
        params.emplace_back(qint64(*filter.limit));
    }
    SqliteStatement statement = connection_->prepareOnce(sql);
    statement.bindAll(params);
    while (statement.step())
        each(readChange(statement));
}

std::int64_t SqliteChangeHistory::prune(const QString& time)
{
    SqliteTransaction transaction(*connection_);
    SqliteStatement statement = connection_->prepareOnce(QStringLiteral("DELETE FROM PhonesHistory WHERE at < ?1"));
    statement.bindText(1, time);
    statement.run();
    // Read straight after the DELETE, because the count is that of the connection's latest
    // completed write.
    const std::int64_t removed = sqlite3_changes64(connection_->handle());
    transaction.commit();
    return removed;
}

// The transaction stays open across calls until commit() or rollback(), so that several put() and
// remove() calls take effect together. Outside it, SQLite commits each of them by itself.
void SqliteChangeHistory::begin()
{
    if (connection_->readOnly())
        throw Error(storeMessage::readOnly(connection_->path()));
    transaction_ = std::make_unique<SqliteTransaction>(*connection_);
}

void SqliteChangeHistory::commit()
{
    // Needs a begin() before it. If this throws, transaction_ is still held, and rollback() can
    // act on it.
    transaction_->commit();
    transaction_.reset();
}

void SqliteChangeHistory::rollback()
{
    // With no transaction open this does nothing.
    if (transaction_)
        transaction_->rollback();
    transaction_.reset();
}

std::optional<Change> SqliteChangeHistory::change(std::int64_t number)
{
    SqliteStatement statement = connection_->prepareOnce(
        QStringLiteral("SELECT %1 FROM PhonesHistory WHERE change = ?1").arg(QLatin1String(kColumns)));
    statement.bindInt64(1, number);
    if (!statement.step())
        return std::nullopt;
    return readChange(statement);
}

// Finds the nearest change of the record after `number`, itself excluded: with changes 3, 8 and
// 12, asking from 3 gives 8, and from 12 gives none.
std::optional<std::int64_t> SqliteChangeHistory::laterChange(std::int64_t record, std::int64_t number)
{
    SqliteStatement statement = connection_->prepareOnce(
        QStringLiteral("SELECT change FROM PhonesHistory WHERE record = ?1 AND change > ?2 ORDER BY change LIMIT 1"));
    statement.bindInt64(1, record);
    statement.bindInt64(2, number);
    if (!statement.step())
        return std::nullopt;
    return statement.int64(0);
}

// Leaves out the record `except`, so that a record's own row does not count as another holder of
// its number.
std::optional<std::int64_t> SqliteChangeHistory::holderOfNumber(std::int64_t n, std::int64_t except)
{
    SqliteStatement statement =
        connection_->prepareOnce(QStringLiteral("SELECT id FROM Phones WHERE N = ?1 AND id <> ?2"));
    statement.bindInt64(1, n);
    statement.bindInt64(2, except);
    if (!statement.step())
        return std::nullopt;
    return statement.int64(0);
}

bool SqliteChangeHistory::exists(std::int64_t id)
{
    SqliteStatement statement = connection_->prepareOnce(QStringLiteral("SELECT 1 FROM Phones WHERE id = ?1"));
    statement.bindInt64(1, id);
    return statement.step();
}

// Both statements number their parameters alike, ?1 to ?10 for fields and keys and ?11 for the id,
// so one binding serves either. A new record is inserted under the id it carries, not a fresh one;
// an update of an absent id changes no row.
void SqliteChangeHistory::put(const Record& record, bool isNew)
{
    SqliteStatement statement = connection_->prepareOnce(
        isNew ? QStringLiteral("INSERT INTO Phones(N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, Ul_key, id) "
                               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
              : QStringLiteral("UPDATE Phones SET N = ?1, FIO = ?2, NT = ?3, Ndo = ?4, Nko = ?5, Ul = ?6, "
                               "Comment = ?7, Ndd = ?8, FIO_key = ?9, Ul_key = ?10 WHERE id = ?11"));
    recordColumns::bind(statement, record);
    statement.bindInt64(11, record.id);
    statement.run();
}

void SqliteChangeHistory::remove(std::int64_t id)
{
    SqliteStatement statement = connection_->prepareOnce(sqlText::remove());
    statement.bindInt64(1, id);
    statement.run();
}

}  // namespace tarvik
