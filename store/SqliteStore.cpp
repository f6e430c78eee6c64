// The directory table in a SQLite file: keyset reads, planned filtered
// pages, durable single-record writes and the record lock.
#include "store/SqliteStore.h"

#include "store/OrderedKeys.h"
#include "store/RecordColumns.h"
#include "store/SqlText.h"
#include "store/SqliteConnection.h"
#include "store/SqliteErrors.h"
#include "store/SqliteSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace tarvik {
namespace {

// In milliseconds. openConnection() gives this wait to each new connection, and setBusyTimeout()
// can replace it later.
constexpr int kBusyTimeoutMs = 3000;
constexpr int kSampleProbes = 256;
constexpr int kExactSampleLimit = 1024;
constexpr std::size_t kPlansKept = 4;

// Groups are searched to any depth, and one comparison anywhere makes the condition count. A group
// without children is trivial because all_of is true for an empty range. Callers treat a trivial
// filter as no filter, which spares them a plan.
bool isTrivial(const Condition& condition)
{
    if (condition.type == Condition::Type::Compare)
        return false;
    return std::all_of(condition.children.begin(), condition.children.end(), isTrivial);
}

std::unique_ptr<SqliteConnection> openConnection(const QString& path, int flags)
{
    auto connection = std::make_unique<SqliteConnection>(path, flags);
    sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMs);
    // These settings belong to the connection, not the file, so each opening repeats them. FULL
    // syncs the WAL at every commit, which makes a finished write durable. A negative cache_size
    // counts KiB, so -65536 is 64 MiB; mmap_size counts bytes, 256 MiB here.
    connection->exec(QStringLiteral("PRAGMA synchronous = FULL; PRAGMA cache_size = -65536; "
                                    "PRAGMA mmap_size = 268435456; PRAGMA temp_store = MEMORY"));
    sqliteSchema::check(*connection);
    sqlText::registerFunctions(connection->handle());
    return connection;
}

bool refusesWriting(int code)
{
    // Extended result codes keep the primary code in their low byte: SQLITE_READONLY_DBMOVED is
    // 1032, and 1032 & 0xff gives 8, SQLITE_READONLY. A busy or damaged file is not among the
    // codes below, so it does not lead to a read-only opening.
    const int primary = code & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM;
}

// Columns are taken by position, so every statement read through here (matchKeys, keysById,
// keysFromId) must select id, N, FIO_key, NT, Ul_key, Ndo and Nko in exactly this order.
OrderedKeys::Keys readKeys(const SqliteStatement& statement)
{
    OrderedKeys::Keys keys;
    keys.id = statement.int64(0);
    keys.n = statement.int64(1);
    keys.fio = statement.bytes(2);
    keys.nt = statement.int64(3);
    keys.ul = statement.bytes(4);
    keys.ndo = statement.int64(5);
    keys.nko = statement.int64(6);
    return keys;
}

}  // namespace

// How the pages of one filter are read, chosen by how many records match:
//  - few: their keys are held and sorted in memory, pages come from there;
//  - some: their ids are held, and a page walks the order's index (ids only,
//    no row read) keeping the ids that match;
//  - many: a page walks the order's index testing the filter on each row.
struct SqliteStore::FilterPlan {
    // filterDensity() returns these values as numbers, so their order is part of what its callers
    // see.
    enum class Kind { Few, Some, Many };
    Condition filter;
    // The changeCounter() value from before the matches were read; planFor() drops the plan once
    // the counter differs.
    std::uint64_t counter = 0;
    Kind kind = Kind::Many;
    std::unique_ptr<OrderedKeys> few;
    std::vector<std::int64_t> some;  // sorted
};

SqliteStore::SqliteStore(const QString& path, Access access)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(storeMessage::notFound(path));
    if (!info.isFile())
        throw Error(storeMessage::notADatabase(path));

    if (access == Access::Normal) {
        try {
            connection_ = openConnection(path, SQLITE_OPEN_READWRITE);
        } catch (const SqliteFailure& failure) {
            // Only a refusal to write leads on to the read-only attempt below. Any other failure
            // goes to the caller, and connection_ stays null in the refused case, which is what
            // the next test relies on.
            if (!refusesWriting(failure.code()))
                throw;
        }
    }
    if (!connection_)
        connection_ = openConnection(path, SQLITE_OPEN_READONLY);
    // SQLite may open a write-protected file for reading even when READWRITE was asked for, so the
    // connection itself is asked too.
    readOnly_ = access == Access::ReadOnly || connection_->readOnly();
}

SqliteStore::~SqliteStore()
{
    try {
        releaseLock();
        if (!readOnly_)
            connection_->exec(QStringLiteral("PRAGMA optimize"));
    } catch (const Error&) {
        // Closing goes on: nothing of the user's is at stake here.
    }
}

void SqliteStore::create(const QString& path)
{
    if (QFileInfo::exists(path))
        throw Error(storeMessage::alreadyExists(path));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw Error(QStringLiteral("Не удаётся создать папку %1").arg(info.absolutePath()));
    try {
        SqliteConnection connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The journal mode cannot be switched to WAL inside a transaction, so it precedes BEGIN.
        // The table and its indexes are then created in one transaction, all or none.
        connection.exec(QStringLiteral("PRAGMA journal_mode = WAL; BEGIN; %1; %2 COMMIT")
                            .arg(sqliteSchema::tableSql(), sqliteSchema::indexesSql()));
    } catch (const Error&) {
        // The file did not exist when create() began, so what is removed here is the half-made
        // store. The connection has already been closed by stack unwinding when this handler runs.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        throw;
    }
}

QString SqliteStore::location() const
{
    return connection_->path();
}

bool SqliteStore::readOnly() const
{
    return readOnly_;
}

void SqliteStore::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(connection_->handle(), milliseconds);
}

std::int64_t SqliteStore::count()
{
    return connection_->queryInt64(QStringLiteral("SELECT count(*) FROM Phones"));
}

std::optional<Record> SqliteStore::readById(std::int64_t id)
{
    SqliteStatement statement =
        connection_->prepare(QStringLiteral("SELECT %1 FROM Phones WHERE id = ?").arg(sqlText::recordColumns()));
    statement.bindInt64(1, id);
    if (!statement.step())
        return std::nullopt;
    return recordColumns::read(statement, location());
}

// Rows come back in the order of `ids`. An id whose record has been deleted meanwhile is left out,
// so the result can be shorter than the list.
std::vector<Record> SqliteStore::readIds(const std::vector<std::int64_t>& ids)
{
    std::vector<Record> rows;
    rows.reserve(ids.size());
    for (std::int64_t id : ids) {
        if (std::optional<Record> row = readById(id))
            rows.push_back(std::move(*row));
    }
    return rows;
}

std::vector<Record> SqliteStore::read(Order order, const Record* from, Direction direction,
                                      const Condition* filter, int limit)
{
    if (limit <= 0)
        return {};
    if (filter && isTrivial(*filter))
        filter = nullptr;
    if (filter) {
        // The reference points into plans_, and a later planFor() call may drop that plan. Neither
        // readIds() nor walkMatches() calls it, so the plan lasts as long as it is used here.
        FilterPlan& plan = planFor(*filter);
        if (plan.kind == FilterPlan::Kind::Few)
            return readIds(plan.few->page(order, from, direction, limit));
        if (plan.kind == FilterPlan::Kind::Some)
            return readIds(walkMatches(plan.some, order, from, direction, filter, limit));
    }

    const SqlQuery query = sqlText::page(order, from, direction, filter, limit);
    SqliteStatement statement = connection_->prepare(query.sql);
    statement.bindAll(query.params);
    std::vector<Record> rows;
    while (statement.step())
        rows.push_back(recordColumns::read(statement, location()));
    return rows;
}

// Match and filter are joined into one condition and left to a single query. No filter plan is
// built, since only one record is wanted.
std::optional<Record> SqliteStore::findFirst(Order order, const Condition& match, const Condition* filter)
{
    Condition both = Condition::all({match});
    if (filter && !isTrivial(*filter))
        both.children.push_back(*filter);
    const SqlQuery query = sqlText::first(order, both);
    SqliteStatement statement = connection_->prepare(query.sql);
    statement.bindAll(query.params);
    if (!statement.step())
        return std::nullopt;
    return recordColumns::read(statement, location());
}

bool SqliteStore::passes(std::int64_t id, const Condition& filter)
{
    const SqlQuery test = sqlText::condition(filter);
    SqliteStatement statement =
        connection_->prepare(QStringLiteral("SELECT 1 FROM Phones WHERE id = ? AND %1").arg(test.sql));
    statement.bindInt64(1, id);
    // The id takes placeholder 1, so the filter's values are bound from 2 on. With no such record
    // the query gives no row, and the answer is false.
    statement.bindAll(test.params, 2);
    return statement.step();
}

std::vector<std::int64_t> SqliteStore::walkMatches(const std::vector<std::int64_t>& matches, Order order,
                                                   const Record* from, Direction direction,
                                                   const Condition* filter, int limit)
{
    const SqlQuery query = sqlText::orderIds(order, from, direction, filter);
    SqliteStatement statement = connection_->prepare(query.sql);
    statement.bindAll(query.params);
    std::vector<std::int64_t> ids;
    // The size is tested before stepping, so the walk ends as soon as the page is full and reads
    // no further index entry.
    while (int(ids.size()) < limit && statement.step()) {
        const std::int64_t id = statement.int64(0);
        // Needs `matches` sorted ascending, as planFor() leaves FilterPlan::some.
        if (std::binary_search(matches.begin(), matches.end(), id))
            ids.push_back(id);
    }
    return ids;
}

SqliteStore::FilterPlan& SqliteStore::planFor(const Condition& filter)
{
    // The counter is taken before the matches are read. If another program commits while the plan
    // is being built, the stored value is already old and the next call rebuilds the plan.
    const std::uint64_t counter = changeCounter();
    std::erase_if(plans_, [counter](const std::unique_ptr<FilterPlan>& plan) { return plan->counter != counter; });
    const auto found = std::find_if(plans_.begin(), plans_.end(),
                                    [&](const std::unique_ptr<FilterPlan>& plan) { return plan->filter == filter; });
    if (found != plans_.end()) {
        // Moves the plan found to the front and shifts those before it back by one: A B C with C
        // found becomes C A B. The last entry is therefore the one unused for longest.
        std::rotate(plans_.begin(), found, found + 1);
        return *plans_.front();
    }

    auto plan = std::make_unique<FilterPlan>();
    plan->filter = filter;
    plan->counter = counter;

    // A page of a filter with m matches among n rows walks about
    // page * n / m index entries (each with a row read when the index
    // cannot decide the filter). Holding the matches costs a row read each
    // when their keys are kept, an index entry each when only ids are. A row
    // read costs some fifteen index entries, so the costs meet near
    // 2 sqrt(n) and 20 sqrt(n) matches.
    const double rows = std::max(1.0, double(connection_->queryInt64(QStringLiteral("SELECT max(id) FROM Phones"))));
    // The highest id stands in for the number of rows. At 1,000,000 the limits are 2,000 and
    // 20,000; at 10,000 they are 256 (2 * 100 is below the floor) and 2,000; at 100 they are 256
    // and 1,024.
    const int fewLimit = std::max(256, int(2.0 * std::sqrt(rows)));
    const int someLimit = std::max(4 * fewLimit, int(20.0 * std::sqrt(rows)));

    std::vector<std::int64_t> ids;
    {
        const SqlQuery query = sqlText::matchIds(filter, someLimit);
        SqliteStatement statement = connection_->prepare(query.sql);
        statement.bindAll(query.params);
        while (statement.step())
            ids.push_back(statement.int64(0));
    }
    // The query was given someLimit as its limit, so a list this long may be cut short and cannot
    // serve as the full set of matches. It is dropped and pages test the filter instead.
    if (int(ids.size()) >= someLimit) {
        plan->kind = FilterPlan::Kind::Many;
    } else if (int(ids.size()) >= fewLimit) {
        plan->kind = FilterPlan::Kind::Some;
        std::sort(ids.begin(), ids.end());
        plan->some = std::move(ids);
    } else {
        plan->kind = FilterPlan::Kind::Few;
        std::vector<OrderedKeys::Keys> matches;
        matches.reserve(ids.size());
        for (std::int64_t id : ids) {
            SqliteStatement statement = connection_->prepare(sqlText::keysById());
            statement.bindInt64(1, id);
            // A record deleted since its id was listed gives no row and is passed over.
            if (statement.step())
                matches.push_back(readKeys(statement));
        }
        plan->few = std::make_unique<OrderedKeys>(std::move(matches));
    }

    plans_.insert(plans_.begin(), std::move(plan));
    // At most kPlansKept plans stay, and the one dropped is the least recently used, never the one
    // just inserted.
    if (plans_.size() > kPlansKept)
        plans_.pop_back();
    return *plans_.front();
}

int SqliteStore::filterDensity(const Condition& filter)
{
    if (isTrivial(filter))
        return 2;
    return static_cast<int>(planFor(filter).kind);
}

// Keys of the whole table, whatever the filter, kept until changeCounter() moves. A table with
// fewer than kExactSampleLimit rows is held in full; a larger one is represented by at most
// kSampleProbes rows.
OrderedKeys& SqliteStore::sample()
{
    const std::uint64_t counter = changeCounter();
    if (sample_ && sampleCounter_ == counter)
        return *sample_;

    std::vector<OrderedKeys::Keys> rows;
    {
        const SqlQuery all = sqlText::matchKeys(Condition{}, kExactSampleLimit);
        SqliteStatement statement = connection_->prepare(all.sql);
        statement.bindAll(all.params);
        while (statement.step())
            rows.push_back(readKeys(statement));
    }
    if (rows.size() >= std::size_t(kExactSampleLimit)) {
        // Too many to hold: probe evenly spread row identities instead.
        rows.clear();
        const qint64 low = connection_->queryInt64(QStringLiteral("SELECT min(id) FROM Phones"));
        const qint64 high = connection_->queryInt64(QStringLiteral("SELECT max(id) FROM Phones"));
        const QString probe = sqlText::keysFromId();
        std::int64_t last = 0;
        for (int i = 0; i < kSampleProbes; ++i) {
            // Aims at the middle of each of 256 equal slices of the id range. With ids 1 to 10240
            // a slice is 40 wide, so the probes go to 21, 61, 101 and so on up to 10221.
            const qint64 id = low + qint64((double(i) + 0.5) * double(high - low + 1) / kSampleProbes);
            SqliteStatement statement = connection_->prepare(probe);
            statement.bindInt64(1, id);
            if (statement.step()) {
                OrderedKeys::Keys keys = readKeys(statement);
                // Where ids have wide gaps, neighbouring probes can meet the same row; it is kept
                // once so that it does not weigh more than others.
                if (keys.id != last) {
                    last = keys.id;
                    rows.push_back(std::move(keys));
                }
            }
        }
    }
    sample_ = std::make_unique<OrderedKeys>(std::move(rows));
    sampleCounter_ = counter;
    return *sample_;
}

double SqliteStore::estimatePosition(Order order, const Record& at, const Condition* filter)
{
    OrderedKeys* keys = nullptr;
    // `few` is null for the Some and Many kinds, so the sample of the whole table is used for them
    // and the filter has no effect on the estimate.
    if (filter && !isTrivial(*filter))
        keys = planFor(*filter).few.get();
    if (!keys)
        keys = &sample();
    // One key or none has no span to measure, and size() - 1 would be zero as a divisor.
    if (keys->size() <= 1)
        return 0.0;
    const double rank = double(keys->rank(order, at));
    // Dividing by size - 1 puts the last key at 1: rank 64 among 257 keys gives 64 / 256 = 0.25.
    // The clamp covers a record ranked after every key.
    return std::clamp(rank / double(keys->size() - 1), 0.0, 1.0);
}

std::optional<Record> SqliteStore::recordNear(Order order, double fraction, const Condition* filter)
{
    if (filter && isTrivial(*filter))
        filter = nullptr;
    // The ends are read from the table itself, not estimated, so a thumb dragged fully to either
    // side lands on the true first or last record.
    const auto firstOrLast = [&](Direction direction) -> std::optional<Record> {
        std::vector<Record> rows = read(order, nullptr, direction, filter, 1);
        return rows.empty() ? std::nullopt : std::optional<Record>(std::move(rows.front()));
    };
    if (fraction <= 0.0)
        return firstOrLast(Direction::Forward);
    if (fraction >= 1.0)
        return firstOrLast(Direction::Backward);

    if (filter) {
        if (OrderedKeys* few = planFor(*filter).few.get()) {
            const std::optional<OrderedKeys::Keys> keys = few->at(order, fraction);
            return keys ? readById(keys->id) : std::nullopt;
        }
    }
    const std::optional<OrderedKeys::Keys> keys = sample().at(order, fraction);
    if (!keys)
        return firstOrLast(Direction::Forward);
    // read() returns only records strictly after its start, so the start is placed just before the
    // sampled keys. The sampled record itself can then be the answer if it passes the filter.
    const Record position = OrderedKeys::positionBefore(*keys);
    std::vector<Record> rows = read(order, &position, Direction::Forward, filter, 1);
    if (!rows.empty())
        return std::move(rows.front());
    // No record passes the filter from that position on, so the last one that does is taken; the
    // result is empty only if there is none.
    return firstOrLast(Direction::Backward);
}

std::uint64_t SqliteStore::changeCounter()
{
    const auto dataVersion = std::uint64_t(connection_->queryInt64(QStringLiteral("PRAGMA data_version")));
    return (dataVersion << 32) ^ ownWrites_;
}

void SqliteStore::ensureWritable() const
{
    if (readOnly_)
        throw Error(storeMessage::readOnly(location()));
}

void SqliteStore::lockRecord(std::int64_t id)
{
    ensureWritable();
    // BEGIN IMMEDIATE takes SQLite's write lock at once, for the whole file rather than one
    // record. If it fails, lockHeld_ is still false. A second call while the lock is held stays in
    // the same transaction.
    if (!lockHeld_)
        connection_->exec(QStringLiteral("BEGIN IMMEDIATE"));
    lockHeld_ = true;
    lockedId_ = id;
    // Checked under the lock, so no other program can delete the record between this test and the
    // edit.
    if (!readById(id)) {
        releaseLock();
        throw Error(storeMessage::recordGone());
    }
}

void SqliteStore::releaseLock()
{
    if (!lockHeld_)
        return;
    lockHeld_ = false;
    // SQLite ends the transaction by itself after some errors, and a ROLLBACK without one would
    // fail, hence the autocommit test.
    if (!sqlite3_get_autocommit(connection_->handle()))
        connection_->exec(QStringLiteral("ROLLBACK"));
}

// Called after a statement has succeeded. Without a lock the statement has already committed on
// its own; with one, this commits the transaction that lockRecord() began. The flag must be read
// before the write and passed in.
void SqliteStore::finishWrite(bool lockWasHeld)
{
    ++ownWrites_;
    if (!lockWasHeld)
        return;
    lockHeld_ = false;
    try {
        connection_->exec(QStringLiteral("COMMIT"));
    } catch (const Error&) {
        // The rollback uses the plain C call, which reports failure by a code, so no new exception
        // can replace the commit error thrown below.
        if (!sqlite3_get_autocommit(connection_->handle()))
            sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Must be called from inside a catch handler, because the bare throw raises the exception being
// handled. A null `record` means that the write cannot produce a duplicate number.
void SqliteStore::rethrowWriteFailure(const Record* record)
{
    try {
        throw;
    } catch (const SqliteFailure& failure) {
        const bool duplicate = failure.code() == SQLITE_CONSTRAINT_UNIQUE && record;
        // A refused statement leaves nothing behind; a held lock survives a
        // duplicate number so that the edit can be corrected and posted.
        if (!duplicate && lockHeld_) {
            lockHeld_ = false;
            if (!sqlite3_get_autocommit(connection_->handle()))
                sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (duplicate)
            throw Error(storeMessage::duplicateNumber((*record)[FieldId::N].toLongLong()));
        throw;
    }
}

std::int64_t SqliteStore::insert(const Record& record)
{
    ensureWritable();
    const bool held = lockHeld_;
    std::int64_t id = 0;
    try {
        SqliteStatement statement = connection_->prepare(sqlText::insert());
        recordColumns::bind(statement, record);
        statement.run();
        // Read before finishWrite() and on the same connection, so it is the id of the row just
        // inserted.
        id = sqlite3_last_insert_rowid(connection_->handle());
    } catch (const SqliteFailure&) {
        rethrowWriteFailure(&record);
    }
    finishWrite(held);
    return id;
}

void SqliteStore::update(const Record& record)
{
    ensureWritable();
    const bool held = lockHeld_;
    try {
        SqliteStatement statement = connection_->prepare(sqlText::update());
        recordColumns::bind(statement, record);
        // The id follows the values that recordColumns::bind() sets, so this number must change
        // together with the text of sqlText::update().
        statement.bindInt64(kFieldCount + 3, record.id);
        statement.run();
    } catch (const SqliteFailure&) {
        rethrowWriteFailure(&record);
    }
    // SQLite counts matched rows even when the new values equal the old ones, so zero means that
    // no record has this id. The lock is given up and the change counter stays as it was.
    if (sqlite3_changes(connection_->handle()) == 0) {
        releaseLock();
        throw Error(storeMessage::recordGone());
    }
    finishWrite(held);
}

void SqliteStore::remove(std::int64_t id)
{
    ensureWritable();
    const bool held = lockHeld_;
    try {
        SqliteStatement statement = connection_->prepare(QStringLiteral("DELETE FROM Phones WHERE id = ?"));
        statement.bindInt64(1, id);
        statement.run();
    } catch (const SqliteFailure&) {
        // Passing null means that any failure here also rolls back a held lock.
        rethrowWriteFailure(nullptr);
    }
    // A record that another program removed first is gone all the same.
    finishWrite(held);
}

std::unique_ptr<Store> openStore(const QString& path)
{
    return std::make_unique<SqliteStore>(path);
}

}  // namespace tarvik
