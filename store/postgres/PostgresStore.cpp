// The directory table on a PostgreSQL server: keyset pages by row value,
// row locks held from Edit to Post, changes announced to every desk.
#include "store/postgres/PostgresStore.h"

#include "store/OrderedKeys.h"
#include "store/StoreMessages.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgMessages.h"
#include "store/postgres/PgSchema.h"
#include "store/postgres/PgSql.h"

#include <limits>

namespace tarvik {
namespace {

constexpr const char* kUniqueViolation = "23505";
constexpr const char* kLockNotAvailable = "55P03";

bool lockRefused(const PgFailure& failure)
{
    return failure.sqlState() == kLockNotAvailable;
}

// A value that no field can hold (an out-of-range number a tool wrote
// through a wider type) would be lost by a silent conversion.
QVariant integerValue(const PgResult& result, int row, int column, const QString& location)
{
    std::int64_t value = 0;
    if (result.isNull(row, column))
        return {};
    if (!result.int64(row, column, value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        throw Error(storeMessage::malformedTable(location, QStringLiteral("значение %1 не число").arg(result.text(row, column))));
    }
    return QVariant(int(value));
}

}  // namespace

// Opening costs one round trip after connecting: the session's settings,
// the structure check, the desk's rights and the count go as one batch.
PostgresStore::PostgresStore(const QString& conninfo) : connection_(std::make_unique<PgConnection>(conninfo))
{
    const std::vector<PgResult> results = connection_->execBatch(pgSchema::checkSql() + u';' + pgSql::opening());
    constexpr std::size_t kChecks = 4;
    // A structure that is not the store's is told before what it made fail.
    for (std::size_t i = 0; i < kChecks && i < results.size(); ++i)
        connection_->raiseIfFailed(results[i]);
    pgSchema::check(location(), results);
    for (const PgResult& result : results)
        connection_->raiseIfFailed(result);
    readOnly_ = results.at(kChecks).text(0, 0) != u"t";
}

PostgresStore::~PostgresStore() = default;

void PostgresStore::create(const QString& conninfo)
{
    PgConnection connection(conninfo);
    const PgResult existing = connection.run(pgSql::tableExists());
    if (existing.text(0, 0) == u"t")
        throw Error(pgMessage::tableExists(connection.location()));
    PgTransaction transaction(connection);
    connection.exec(pgSchema::createSql());
    transaction.commit();
}

QString PostgresStore::location() const
{
    return connection_->location();
}

bool PostgresStore::readOnly() const
{
    return readOnly_;
}

std::int64_t PostgresStore::count()
{
    const PgResult result = connection_->run(pgSql::count());
    checkSnapshot();
    return result.rows() == 1 ? result.int64(0, 0) : -1;
}

std::vector<Record> PostgresStore::readRows(const PgResult& result) const
{
    checkSnapshot();
    std::vector<Record> rows;
    rows.reserve(std::size_t(result.rows()));
    for (int row = 0; row < result.rows(); ++row) {
        Record record;
        record.id = result.int64(row, 0);
        for (int field = 0; field < kFieldCount; ++field) {
            const int column = field + 1;
            if (isIntegerField(FieldId(field))) {
                record.values[field] = integerValue(result, row, column, location());
            } else if (!result.isNull(row, column)) {
                QString text = result.text(row, column);
                if (!text.isEmpty())
                    record.values[field] = std::move(text);
            }
        }
        rows.push_back(std::move(record));
    }
    return rows;
}

std::vector<Record> PostgresStore::read(Order order, const Record* from, Direction direction,
                                        const Condition* filter, int limit)
{
    if (limit <= 0)
        return {};
    const PgQuery query = pgSql::page(order, from, direction, filter, limit);
    return readRows(connection_->run(query.sql, query.params));
}

std::optional<Record> PostgresStore::readById(std::int64_t id)
{
    if (std::optional<Record> known = takeJustRead(id))
        return known;
    std::vector<Record> rows = readRows(connection_->run(pgSql::byId(), {QVariant(qint64(id))}));
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::optional<Record> PostgresStore::findFirst(Order order, const Condition& match, const Condition* filter)
{
    Condition both = Condition::all({match});
    if (filter)
        both.children.push_back(*filter);
    const PgQuery query = pgSql::first(order, both);
    std::vector<Record> rows = readRows(connection_->run(query.sql, query.params));
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

bool PostgresStore::passes(std::int64_t id, const Condition& filter)
{
    const PgQuery query = pgSql::passes(id, filter);
    return connection_->run(query.sql, query.params).rows() > 0;
}

void PostgresStore::beginSnapshot()
{
    connection_->exec(pgSql::beginSnapshot());
    snapshot_ = connection_->generation();
}

void PostgresStore::endSnapshot()
{
    if (!snapshot_)
        return;
    // Ended either way: a lost snapshot is said once, and reads go on anew.
    const std::uint64_t session = *std::exchange(snapshot_, std::nullopt);
    if (session != connection_->generation())
        throw PgFailure({}, pgMessage::snapshotLost(location()));
    connection_->exec(pgSql::commit());
}

void PostgresStore::checkSnapshot() const
{
    if (snapshot_ && *snapshot_ != connection_->generation())
        throw PgFailure({}, pgMessage::snapshotLost(location()));
}

void PostgresStore::ensureWritable() const
{
    if (readOnly_)
        throw Error(storeMessage::readOnly(location()));
}

void PostgresStore::lockRecord(std::int64_t id)
{
    ensureWritable();
    if (lock_ && !lock_->alive())
        lock_.reset();
    if (!lock_)
        lock_ = std::make_unique<PgTransaction>(*connection_);
    try {
        std::vector<Record> locked = readRows(connection_->run(pgSql::lockRow(), {QVariant(qint64(id))}));
        if (locked.empty()) {
            lock_.reset();
            throw Error(storeMessage::recordGone());
        }
        keepJustRead(std::move(locked.front()));
    } catch (const PgFailure& failure) {
        lock_.reset();
        if (lockRefused(failure))
            throw Error(pgMessage::lockedElsewhere());
        throw;
    }
}

void PostgresStore::releaseLock()
{
    const std::unique_ptr<PgTransaction> held = std::move(lock_);
    if (held)
        held->rollback();
}

void PostgresStore::rethrowWriteFailure(const Record* record)
{
    try {
        throw;
    } catch (const PgFailure& failure) {
        if (failure.sqlState() == kUniqueViolation && record)
            throw Error(storeMessage::duplicateNumber((*record)[FieldId::N].toLongLong()));
        if (lockRefused(failure))
            throw Error(pgMessage::lockedElsewhere());
        throw;
    }
}

// Runs one write: alone when no lock is held, otherwise inside the lock's
// transaction, which it commits in the same round trip. A refused duplicate number keeps the
// lock (the write ran in a savepoint) so that the edit can be corrected.
PgResult PostgresStore::write(const QString& sql, const std::vector<QVariant>& params, const Record* record)
{
    ensureWritable();
    if (!lock_) {
        try {
            PgResult result = connection_->run(sql, params);
            ++ownWrites_;
            return result;
        } catch (const PgFailure&) {
            rethrowWriteFailure(record);
        }
    }
    if (!lock_->alive()) {
        lock_.reset();
        throw Error(pgMessage::lockLost(location()));
    }
    std::vector<PgResult> results;
    try {
        // The savepoint, the write and the commit go in one round trip; a
        // write that fails leaves the commit unrun.
        results = connection_->runPipeline({{pgSql::savepoint(), {}}, {sql, params}, {pgSql::commit(), {}}});
    } catch (const PgFailure& failure) {
        if (failure.sqlState() == kUniqueViolation && record && lock_->alive())
            connection_->exec(pgSql::rollbackToSavepoint());
        else
            lock_.reset();
        rethrowWriteFailure(record);
    }
    const std::unique_ptr<PgTransaction> ended = std::move(lock_);
    ended->committedBy(results.at(2));
    PgResult result = std::move(results.at(1));
    if (result.affected() > 0)
        ++ownWrites_;
    return result;
}

std::int64_t PostgresStore::insert(const Record& record)
{
    const PgResult result = write(pgSql::insert(), pgSql::recordValues(record), &record);
    return result.int64(0, 0);
}

void PostgresStore::update(const Record& record)
{
    std::vector<QVariant> values = pgSql::recordValues(record);
    values.push_back(qint64(record.id));
    std::vector<Record> written = readRows(write(pgSql::update(), values, &record));
    if (written.empty())
        throw Error(storeMessage::recordGone());
    keepJustRead(std::move(written.front()));
}

void PostgresStore::remove(std::int64_t id)
{
    // A record that another desk removed first is gone all the same.
    write(pgSql::removeRow(), {QVariant(qint64(id))}, nullptr);
}

// A record just read under this desk's lock, or just written by it, is
// what a read of it would give when the desk asks for it straight after
// (the edit reads the record it locked, the post reads back what it
// wrote), so that read costs no round trip.
void PostgresStore::keepJustRead(Record record)
{
    justRead_ = std::move(record);
    justReadAt_ = connection_->statementsSent();
}

std::optional<Record> PostgresStore::takeJustRead(std::int64_t id)
{
    std::optional<Record> known = std::exchange(justRead_, std::nullopt);
    if (known && known->id == id && justReadAt_ == connection_->statementsSent())
        return known;
    return std::nullopt;
}

std::uint64_t PostgresStore::changeCounter()
{
    // A new session may have missed notifications, so it counts as a change.
    return connection_->notificationsArrived() + ownWrites_ + (connection_->generation() << 40);
}

}  // namespace tarvik
