// The directory table in a SQLite file: keyset reads, planned filtered
// pages, durable single-record writes and the record locks.
#include "store/sqlite/SqliteStore.h"

#include "store/RecordChanged.h"

#include "store/OrderedKeys.h"
#include "store/sqlite/RecordColumns.h"
#include "store/sqlite/RecordLockFile.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteErrors.h"
#include "store/sqlite/SqliteHistorySchema.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/sqlite/SqliteTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace tarvik {
namespace {

// Serves one SQLite directory file through a single connection, read-write if the file allows it
// and read-only otherwise. read() picks a route by the filter's plan, and the page readers end in
// readParts() or readIds(). insert(), updateFields() and remove() pass their statement to write(),
// which wraps it in a record lock and a transaction. An edit calls lockRecord() first; the field
// values kept there let write() notice a record changed in the meantime. Successful writes move
// ownWrites_, which changeCounter() mixes into the value that plans are checked with.
constexpr int kBusyTimeoutMs = 3000;

void prepareConnection(SqliteConnection& connection)
{
    connection.exec(sqlText::storeSettings());
    sqliteSchema::check(connection);
    sqlText::registerFunctions(connection.handle());
}

// The timeout is set before the first SQL runs, so that the settings and the schema check already
// wait up to 3000 ms for another program's lock instead of failing at once.
std::unique_ptr<SqliteConnection> openConnection(const QString& path, int flags)
{
    auto connection = std::make_unique<SqliteConnection>(path, flags);
    sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMs);
    prepareConnection(*connection);
    return connection;
}

// A session that could only read a file made its side files (-shm, -wal)
// with the file's permissions then; once the file may be written again,
// side files left read-only would keep every session reading only. Their
// owner gives them the file's permissions back.
void mendSideFiles(const QString& path)
{
    const QFileInfo store(path);
    // With the store itself unwritable, its permissions are no model for the side files, so
    // nothing is touched.
    if (!store.isWritable())
        return;
    for (const char* suffix : {"-shm", "-wal"}) {
        const QFileInfo side(path + QLatin1String(suffix));
        if (side.exists() && !side.isWritable() && side.ownerId() == store.ownerId())
            QFile::setPermissions(side.filePath(), QFile::permissions(path));
    }
}

// A bulk load interrupted half way (its process killed) leaves the file in
// the rollback journal it loads under; the next session that writes puts it
// back in WAL, where readers never wait for a writer. Another program
// holding the file open may keep it from switching; it is tried again next time.
void keepInWal(SqliteConnection& connection)
{
    if (connection.queryText(sqlText::currentJournalMode()).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return;
    try {
        setJournalMode(connection, QStringLiteral("wal"));
    } catch (const Error&) {
    }
}

}  // namespace

// Tries for writing first and falls back to reading when the file or medium refuses it. Other
// failures, such as a wrong schema, leave the constructor as they are.
SqliteStore::SqliteStore(const QString& path, Access access)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(storeMessage::notFound(path));
    if (!info.isFile())
        throw Error(storeMessage::notADatabase(path));

    if (access == Access::Normal) {
        // Must come before the opening, since SQLite uses the side files as soon as the connection
        // reads a WAL store.
        mendSideFiles(path);
        try {
            connection_ = openConnection(path, SQLITE_OPEN_READWRITE);
        } catch (const SqliteFailure& failure) {
            // A refusal is swallowed here: connection_ is still null, and that sends the
            // constructor on to the read-only opening below.
            if (!refusesWriting(failure.code()))
                throw;
        }
    }
    if (!connection_) {
        connection_ = SqliteConnection::openForReading(path, [](SqliteConnection& connection) {
            sqlite3_busy_timeout(connection.handle(), kBusyTimeoutMs);
            prepareConnection(connection);
        });
    }
    // Asked of the connection as well, because SQLite may grant mere reading to a read-write
    // request when the system protects the file.
    readOnly_ = access == Access::ReadOnly || connection_->readOnly();
    if (!readOnly_) {
        keepInWal(*connection_);
        sqliteHistory::signWrites(*connection_);
    }
    keepsCount_ = sqliteSchema::keepsCount(*connection_);
    // Registers the functions again, now with the address of walkBudget_, which readWithinBudget()
    // resets and reads. The store must therefore stay in place while the connection is used.
    sqlText::registerFunctions(connection_->handle(), &walkBudget_);
}

// The read transaction ends before the optimizing, which may write. Errors stop here because one
// leaving a destructor would end the program.
SqliteStore::~SqliteStore()
{
    try {
        releaseLock();
        endSnapshot();
        if (!readOnly_)
            connection_->exec(sqlText::optimize());
    } catch (const Error&) {
        // Closing goes on: nothing of the user's is at stake here.
    }
}

void SqliteStore::create(const QString& path)
{
    // Checked ahead of the try block, whose handler deletes `path`: an existing directory file
    // must not reach it.
    if (QFileInfo::exists(path))
        throw Error(storeMessage::alreadyExists(path));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw Error(QStringLiteral("Не удаётся создать папку %1").arg(info.absolutePath()));
    try {
        SqliteConnection connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // SQLite cannot switch to WAL inside a transaction, so this precedes it.
        setJournalMode(connection, QStringLiteral("wal"));
        SqliteTransaction transaction(connection);
        // Phones comes first because the indexes and triggers are made on it. All parts share the
        // transaction, so a failure half way commits none of them.
        connection.exec(QStringLiteral("%1; %2 %3 %4 %5 %6")
                            .arg(sqliteSchema::tableSql(), sqliteSchema::indexesSql(), sqliteSchema::countTableSql(),
                                 sqliteSchema::countTriggersSql(), sqliteSchema::keysTriggersSql(),
                                 sqliteHistory::createSql()));
        transaction.commit();
    } catch (const Error& failure) {
        // The connection was closed on leaving the try block, so the files can go; the empty
        // suffix stands for the store itself.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        const auto* refused = dynamic_cast<const SqliteFailure*>(&failure);
        // The low byte of an extended code is the primary one: SQLITE_CANTOPEN_ISDIR is 526, and
        // 526 & 0xff gives 14, SQLITE_CANTOPEN.
        if (refused && (refused->code() & 0xff) == SQLITE_CANTOPEN)
            throw Error(QStringLiteral("Не удаётся создать справочник %1").arg(path));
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

// Replaces the wait set at opening; SQLite takes zero or less as no waiting at all.
void SqliteStore::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(connection_->handle(), milliseconds);
}

// Prefers the one-row count. A kept table without a row falls through to counting Phones, and a
// failure also clears keepsCount_, so later calls count directly.
std::int64_t SqliteStore::count()
{
    if (keepsCount_) {
        try {
            SqliteStatement kept = connection_->prepare(sqlText::keptCount());
            if (kept.step())
                return kept.int64(0);
        } catch (const SqliteFailure&) {
            // Someone took the count away while the file was open.
            keepsCount_ = false;
        }
    }
    return connection_->queryInt64(sqlText::count());
}

std::optional<Record> SqliteStore::readById(std::int64_t id)
{
    SqliteStatement statement = connection_->prepare(sqlText::readById());
    statement.bindInt64(1, id);
    if (!statement.step())
        return std::nullopt;
    return recordColumns::read(statement, connection_->path(), valueFaults_);
}

// Rows come in the order of `ids`. One deleted since the ids were gathered is left out, so the
// result can be shorter than the list.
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

// An undecided plan first gets one try within the budget; if that page fills or the rows end in
// time, planner_.decide() is spared. Otherwise the page is read anew by the decided kind: Few from
// the keys held in memory, Some by walking the order against the match ids, anything else by SQL
// alone.
std::vector<Record> SqliteStore::read(Order order, const Record* from, Direction direction,
                                      const Condition* filter, int limit)
{
    if (limit <= 0)
        return {};
    // Declared out here because `from` may point into it for the rest of the call.
    std::optional<Record> completed;
    if (from)
        from = &withKeysFor(order, *from, completed);
    if (filter && sqlText::alwaysTrue(*filter))
        filter = nullptr;
    if (filter) {
        FilterPlan& plan = planFor(*filter);
        if (plan.kind == FilterPlan::Kind::Unknown) {
            if (std::optional<std::vector<Record>> rows = readWithinBudget(plan, order, from, direction, limit))
                return std::move(*rows);
            planner_.decide(plan);
        }
        if (plan.kind == FilterPlan::Kind::Few)
            return readIds(plan.few->page(order, from, direction, limit));
        if (plan.kind == FilterPlan::Kind::Some)
            return readIds(walkMatches(plan.some, order, from, direction, filter, limit));
    }

    // Without a givesUp callback readParts() always returns a value, so it can be dereferenced
    // unchecked.
    return *readParts(order, sqlText::page(order, from, direction, filter, limit), limit);
}

// The anchor's keys are completed once for both halves. These are separate reads, so another
// program's commit can fall between them unless a snapshot is open.
Store::Around SqliteStore::readAround(Order order, const Record& anchor, const Condition* filter, int before,
                                     int after)
{
    std::optional<Record> completed;
    const Record& from = withKeysFor(order, anchor, completed);
    return {read(order, &from, Direction::Backward, filter, before), read(order, &from, Direction::Forward, filter, after)};
}

// Returns nullopt when the match gives no bound in this order, when no row is found or when
// `after` is not positive; the caller then needs another way.
std::optional<Store::Around> SqliteStore::readAroundMatch(Order order, const Condition& match, int before,
                                                         int after)
{
    const Condition essential = match.essential();
    const std::optional<QVariant> bound = sqlText::builder().matchBound(order, essential);
    if (!bound || after <= 0)
        return std::nullopt;
    // INDEXED BY makes SQLite raise an error rather than quietly pick a different index or scan
    // the table.
    const SqlBuilder::AroundMatch reads = sqlText::builder().aroundMatch(
        order, QStringLiteral("Phones INDEXED BY %1").arg(sqlText::indexName(order)), essential, *bound, before, after);
    Around around;
    {
        SqliteStatement statement = connection_->prepare(reads.after.sql);
        statement.bindAll(reads.after.params);
        // The query adds one column behind the record's own; a zero there ends the attempt just as
        // a missing row does.
        if (!statement.step() || statement.int64(recordColumns::kColumnCount) == 0)
            return std::nullopt;
        StoredKeysPage keys{std::size_t(after)};
        const recordColumns::ReadContext context{connection_->path(), valueFaults_, &keys};
        // The check above has already stepped to the first row, so it is read before stepping
        // again. The size is tested first, so no row beyond the page is fetched.
        do
            recordColumns::read(statement, around.after.emplace_back(), context);
        while (int(around.after.size()) < after && statement.step());
    }
    if (before > 0)
        around.before = *readParts(order, {reads.before}, before);
    return around;
}

// Returns `record` itself when its keys suffice or the order needs no text keys; otherwise a copy
// placed in `completed`, which the caller must keep alive as long as the reference.
const Record& SqliteStore::withKeysFor(Order order, const Record& record, std::optional<Record>& completed)
{
    if (!record.storedKeys || record.storedKeys->textKeysRead || !sqlText::pagesReadTextKeys(order))
        return record;
    completed = record;
    if (std::optional<OrderedKeys::Keys> keys = keysById(record.id))
        completed->storedKeys = std::make_shared<StoredKeys>(std::move(*keys));
    else
        completed->storedKeys.reset();  // gone meanwhile: its values place it
    return *completed;
}

// Reads the parts one after another until `limit` rows are gathered, so their order is the order
// of the page. `limit` must be positive: a negative one would turn into a huge size below.
std::optional<std::vector<Record>> SqliteStore::readParts(Order order, const std::vector<SqlQuery>& parts, int limit,
                                                          const std::function<bool()>& givesUp)
{
    // Caps what is reserved, not what is read: a limit of 40 reserves 40 rows, one of 100000
    // reserves 256 and the vector grows from there.
    const auto expected = std::size_t(std::min(limit, 256));
    std::vector<Record> rows;
    rows.reserve(expected);
    StoredKeysPage keys(expected);
    const recordColumns::ReadContext context{connection_->path(), valueFaults_, &keys,
                                             sqlText::pagesReadTextKeys(order)};
    for (const SqlQuery& part : parts) {
        SqliteStatement statement = connection_->prepare(part.sql);
        statement.bindAll(part.params);
        while (int(rows.size()) < limit && statement.step()) {
            // Asked before the row is read, since a row that comes out once the budget is spent
            // need not be a match.
            if (givesUp && givesUp())
                return std::nullopt;
            recordColumns::read(statement, rows.emplace_back(), context);
        }
        if (int(rows.size()) >= limit)
            break;
    }
    return rows;
}

std::optional<Record> SqliteStore::findFirst(Order order, const Condition& match, const Condition* filter)
{
    // The match is wrapped in a conjunction so that the filter can join it as a second child.
    Condition both = Condition::all({match});
    if (filter && !sqlText::alwaysTrue(*filter))
        both.children.push_back(*filter);
    const SqlQuery query = sqlText::first(order, both);
    SqliteStatement statement = connection_->prepare(query.sql);
    statement.bindAll(query.params);
    if (!statement.step())
        return std::nullopt;
    return recordColumns::read(statement, connection_->path(), valueFaults_);
}

// A missing id gives false, the same as a record that fails the filter.
bool SqliteStore::passes(std::int64_t id, const Condition& filter)
{
    const SqlQuery test = sqlText::condition(filter);
    SqliteStatement statement = connection_->prepare(sqlText::idSatisfies(test.sql));
    statement.bindInt64(1, id);
    statement.bindAll(test.params, 2);
    return statement.step();
}

void SqliteStore::setWalking(bool walking)
{
    connection_->exec(walking ? sqlText::walkingCache() : sqlText::browsingCache());
}

void SqliteStore::setValueFaultSink(ValueFaultSink sink)
{
    valueFaults_ = std::move(sink);
}

// A read transaction in WAL mode keeps the file as it stood at its first
// read; writers append to the log meanwhile and never wait for it.
void SqliteStore::beginSnapshot()
{
    connection_->exec(sqlText::beginRead());
    // Set after the statement, so a failed begin leaves nothing for endSnapshot() to end.
    snapshot_ = true;
}

void SqliteStore::endSnapshot()
{
    // The flag is cleared before the commit: a second call does nothing, even if the first commit
    // failed.
    if (!std::exchange(snapshot_, false))
        return;
    connection_->exec(sqlText::commit());
}

std::uint64_t SqliteStore::changeCounter()
{
    const auto dataVersion = std::uint64_t(connection_->queryInt64(sqlText::dataVersion()));
    // SQLite's data version moves for other connections' commits but not for this one's, hence
    // ownWrites_. Version 3 with 5 own writes gives 3 * 2^32 + 5 = 12884901893.
    return (dataVersion << 32) ^ ownWrites_;
}

void SqliteStore::ensureWritable() const
{
    if (readOnly_)
        throw Error(storeMessage::readOnly(location()));
}

// Made at the first lock. Both callers run ensureWritable() before this, so a read-only session
// never gets here.
RecordLockFile& SqliteStore::recordLocks()
{
    if (!recordLocks_)
        recordLocks_ = std::make_unique<RecordLockFile>(location());
    return *recordLocks_;
}

std::optional<std::vector<StoredKey>> SqliteStore::storedFields(std::int64_t id)
{
    SqliteStatement statement = connection_->prepare(sqlText::storedFields());
    statement.bindInt64(1, id);
    if (!statement.step())
        return std::nullopt;
    std::vector<StoredKey> fields;
    fields.reserve(kFieldCount);
    for (int column = 0; column < kFieldCount; ++column)
        fields.push_back(statement.storedKey(column));
    return fields;
}

// Holds at most one record: a lock on a different one is released first. The fields are read after
// the lock is taken, so that programs honouring the locks cannot change them in between.
void SqliteStore::lockRecord(std::int64_t id)
{
    ensureWritable();
    if (locked_ && *locked_ != id)
        releaseLock();
    if (!recordLocks().tryLock(id))
        throw Error(storeMessage::lockedElsewhere());
    // Set before the read, because releaseLock() does nothing without it and the failure paths
    // below rely on it.
    locked_ = id;
    std::optional<std::vector<StoredKey>> fields;
    try {
        fields = storedFields(id);
    } catch (const Error&) {
        releaseLock();
        throw;
    }
    if (!fields) {
        releaseLock();
        throw Error(storeMessage::recordGone());
    }
    lockedAsRead_ = std::move(*fields);
}

void SqliteStore::releaseLock()
{
    if (!locked_)
        return;
    // recordLocks_ cannot be null here, as locked_ is set only after a lock was taken through it.
    recordLocks_->unlock(*locked_);
    locked_.reset();
    lockedAsRead_.clear();
}

// Rolls back by hand so that a failing rollback can be reported: its message is then raised
// together with the first one, in place of the caller's own throw.
void SqliteStore::rollBackAfter(SqliteTransaction& transaction, const Error& failure)
{
    try {
        transaction.rollback();
    } catch (const Error& rollbackFailure) {
        throw Error(storeMessage::bothFailed(failure.message(), rollbackFailure.message()));
    }
}

// Called within write()'s transaction, so the comparison and the update see the same state of the
// file. Values are compared as stored, not as displayed.
void SqliteStore::checkAsRead(std::int64_t id)
{
    const std::optional<std::vector<StoredKey>> now = storedFields(id);
    if (!now)
        return;  // the write finds nothing and says the record is gone
    if (*now == lockedAsRead_)
        return;
    // Never written over: the edit ends and the record is read afresh.
    throw RecordChanged(storeMessage::changedMeanwhile());
}

// `record` is null for a removal and `target` empty for an insert. `statement` does the work and
// returns false when its record is not there. On success the transaction is committed before the
// edit's lock is given up.
void SqliteStore::write(const Record* record, std::optional<std::int64_t> target,
                        const std::function<bool()>& statement)
{
    ensureWritable();
    // Testing `target` first matters for an insert: with nothing locked, two empty optionals
    // compare equal and would pass for an own lock.
    const bool ownLock = target && locked_ == target;
    // A record another program edits is not changed under it; the lock taken
    // here lasts as long as the write.
    std::optional<std::int64_t> lockedForWrite;
    if (target && !ownLock) {
        if (!recordLocks().tryLock(*target))
            throw Error(storeMessage::lockedElsewhere());
        lockedForWrite = target;
    }
    // Declared ahead of the transaction and so destroyed after it: the lock goes only when the
    // transaction has ended.
    const auto unlockForWrite = qScopeGuard([&] {
        if (lockedForWrite)
            recordLocks_->unlock(*lockedForWrite);
    });

    SqliteTransaction transaction(*connection_);
    bool found = false;
    try {
        // A removal carries no record and is not compared; neither is an update made without
        // lockRecord(), which has no earlier values.
        if (ownLock && record)
            checkAsRead(*target);
        found = statement();
    } catch (const RecordChanged& changed) {
        // This handler stands before the one for Error, which would also catch a RecordChanged and
        // keep the edit's lock.
        rollBackAfter(transaction, changed);
        releaseLock();
        throw;
    } catch (const Error& failure) {
        const auto* refused = dynamic_cast<const SqliteFailure*>(&failure);
        // Compares the whole extended code: 2067 (UNIQUE) becomes the duplicate message, while
        // other constraint failures, such as 1555 for a primary key, pass on unchanged.
        if (!record || !refused || refused->code() != SQLITE_CONSTRAINT_UNIQUE) {
            rollBackAfter(transaction, failure);
            throw;
        }
        // A refused statement leaves nothing behind; the lock stays so that
        // the edit can be corrected and posted.
        const Error duplicate(storeMessage::duplicateNumber((*record)[FieldId::N].toLongLong()));
        rollBackAfter(transaction, duplicate);
        throw duplicate;
    }
    if (!found) {
        // An edit of a record deleted under it ends, as one changed does.
        const RecordChanged gone(storeMessage::recordGone());
        rollBackAfter(transaction, gone);
        releaseLock();
        if (record)
            throw gone;
        throw Error(gone.message());
    }
    transaction.commit();
    releaseLock();
    // Counted after the commit, so a write that was rolled back does not make the change counter
    // move.
    ++ownWrites_;
}

std::int64_t SqliteStore::insert(const Record& record)
{
    std::int64_t id = 0;
    write(&record, std::nullopt, [&] {
        SqliteStatement statement = connection_->prepare(sqlText::insert());
        recordColumns::bind(statement, record);
        statement.run();
        // The history trigger inserts a row of its own, but SQLite restores this value when a
        // trigger ends, so it is the id of the Phones row.
        id = sqlite3_last_insert_rowid(connection_->handle());
        return true;
    });
    return id;
}

void SqliteStore::update(const Record& record)
{
    std::vector<FieldId> every;
    for (int i = 0; i < kFieldCount; ++i)
        every.push_back(static_cast<FieldId>(i));
    updateFields(record, every);
}

void SqliteStore::updateFields(const Record& record, const std::vector<FieldId>& changed)
{
    write(&record, record.id, [&] {
        SqliteStatement statement = connection_->prepare(sqlText::update(changed));
        // bindFields() returns the next free parameter index, and the id goes there, behind the
        // values being set.
        statement.bindInt64(recordColumns::bindFields(statement, record, changed), record.id);
        statement.run();
        // Changes made by triggers are not counted. A matched row counts even if its values stay
        // the same, so zero means that the id is gone.
        return sqlite3_changes(connection_->handle()) > 0;
    });
}

void SqliteStore::remove(std::int64_t id)
{
    // With a null record, write() neither compares the fields nor words a duplicate, but it still
    // refuses a record locked elsewhere.
    write(nullptr, id, [&] {
        SqliteStatement statement = connection_->prepare(sqlText::remove());
        statement.bindInt64(1, id);
        statement.run();
        // A record that another program removed first is gone all the same.
        return true;
    });
}

}  // namespace tarvik
