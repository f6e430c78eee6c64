// The directory table on a PostgreSQL server: keyset pages by row value,
// row locks held from Edit to Post, changes announced to every desk.
#include "store/postgres/PostgresStore.h"

#include "store/OrderKeys.h"
#include "store/OrderedKeys.h"
#include "store/RecordChanged.h"
#include "store/StoreMessages.h"
#include "store/StoredKeysPage.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgMessages.h"
#include "store/postgres/PgSchema.h"
#include "store/postgres/PgSql.h"

#include <QDateTime>

#include <limits>

namespace tarvik {
namespace {

constexpr const char* kUniqueViolation = "23505";
constexpr const char* kLockNotAvailable = "55P03";
constexpr const char* kReadOnlyTransaction = "25006";
constexpr std::int64_t kReplayPollMs = 500;

bool lockRefused(const PgFailure& failure)
{
    return failure.sqlState() == kLockNotAvailable;
}

// A value that no field can hold (an out-of-range number a tool wrote
// through a wider type) would be lost by a silent conversion.
std::optional<int> integerValue(const PgResult& result, int row, int column, const QString& location)
{
    std::int64_t value = 0;
    if (result.isNull(row, column))
        return std::nullopt;
    if (!result.int64(row, column, value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        throw Error(storeMessage::malformedTable(location, QStringLiteral("значение %1 не число").arg(result.text(row, column))));
    }
    return int(value);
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
    readOnly_ = results.at(kChecks).text(0, 0) != u"t" || connection_->onStandby();
}

// A desk that closes the directory lets its record go at once, rather than
// when the server notices the session is gone.
PostgresStore::~PostgresStore()
{
    try {
        releaseLock();
    } catch (const Error&) {
        // The session is gone, and the lock with it.
    }
}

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
    const PgResult result = connection_->read(pgSql::count());
    checkSnapshot();
    return result.rows() == 1 ? result.int64(0, 0) : -1;
}

// Each record carries the keys its row holds, so that a read going on from
// it starts where the index has it, whatever its texts fold to. The integer
// keys come from the values as they are read, blanks lowest.
std::vector<Record> PostgresStore::readRows(const PgResult& result) const
{
    checkSnapshot();
    const QString& where = connection_->location();
    std::vector<Record> rows;
    rows.reserve(std::size_t(result.rows()));
    StoredKeysPage keys(std::size_t(result.rows()));
    for (int row = 0; row < result.rows(); ++row) {
        Record& record = rows.emplace_back();
        record.id = result.int64(row, 0);
        std::shared_ptr<StoredKeys> stored = keys.add();
        stored->id = record.id;
        std::int64_t integerKeys[kFieldCount] = {};
        for (int field = 0; field < kFieldCount; ++field) {
            const int column = field + 1;
            if (isIntegerField(FieldId(field))) {
                const std::optional<int> value = integerValue(result, row, column, where);
                if (value)
                    record.values[field] = *value;
                integerKeys[field] = value ? *value : kBlankInteger;
            } else if (!result.isNull(row, column)) {
                QString text = result.text(row, column);
                if (!text.isEmpty())
                    record.values[field] = std::move(text);
            }
        }
        const auto number = [&](FieldId field) { return StoredKey::integer(integerKeys[int(field)]); };
        stored->n = number(FieldId::N);
        stored->nt = number(FieldId::NT);
        stored->ndo = number(FieldId::Ndo);
        stored->nko = number(FieldId::Nko);
        stored->fio = StoredKey::text(result.bytes(row, 1 + kFieldCount));
        stored->ul = StoredKey::text(result.bytes(row, 2 + kFieldCount));
        record.storedKeys = std::move(stored);
    }
    return rows;
}

std::vector<Record> PostgresStore::read(Order order, const Record* from, Direction direction,
                                        const Condition* filter, int limit)
{
    if (limit <= 0)
        return {};
    const SqlQuery query = pgSql::page(order, from, direction, filter, limit);
    // Without a filter a page has one good plan, along the order's index.
    return readRows(connection_->read(query.sql, query.params, filter ? Planning::ForValues : Planning::Once));
}

Store::Around PostgresStore::readAround(Order order, const Record& anchor, const Condition* filter, int before,
                                       int after)
{
    if (before <= 0 || after <= 0)
        return {read(order, &anchor, Direction::Backward, filter, before),
                read(order, &anchor, Direction::Forward, filter, after)};
    // Both pages in one round trip: the window around a record found or
    // written costs one wait for the server, not two.
    const SqlQuery above = pgSql::page(order, &anchor, Direction::Backward, filter, before);
    const SqlQuery below = pgSql::page(order, &anchor, Direction::Forward, filter, after);
    const Planning planning = filter ? Planning::ForValues : Planning::Once;
    const std::vector<PgResult> results = connection_->onLiveSession([&] {
        return connection_->runPipeline({{above.sql, above.params, planning}, {below.sql, below.params, planning}});
    });
    return {readRows(results.at(0)), readRows(results.at(1))};
}

std::optional<Store::Around> PostgresStore::readAroundMatch(Order order, const Condition& match, int before,
                                                           int after)
{
    const Condition essential = match.essential();
    const std::optional<QVariant> bound = pgSql::builder().matchBound(order, essential);
    if (!bound || after <= 0 || before <= 0)
        return std::nullopt;
    // Both sides in one round trip, planned once: each a walk of the
    // order's index from the bound.
    const SqlBuilder::AroundMatch reads =
        pgSql::builder().aroundMatch(order, pgSql::builder().table(), essential, *bound, before, after);
    const std::vector<PgResult> results = connection_->onLiveSession([&] {
        return connection_->runPipeline({{reads.after.sql, reads.after.params, Planning::Once},
                                         {reads.before.sql, reads.before.params, Planning::Once}});
    });
    const PgResult& from = results.at(0);
    if (from.rows() == 0 || from.text(0, pgSql::kRecordColumns) != u"t")
        return std::nullopt;
    return Around{readRows(results.at(1)), readRows(from)};
}

std::optional<Record> PostgresStore::readById(std::int64_t id)
{
    if (std::optional<Record> known = takeJustRead(id))
        return known;
    std::vector<Record> rows = readRows(connection_->read(pgSql::byId(), {QVariant(qint64(id))}, Planning::Once));
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::optional<Record> PostgresStore::findFirst(Order order, const Condition& match, const Condition* filter)
{
    Condition both = Condition::all({match});
    if (filter)
        both.children.push_back(*filter);
    const SqlQuery query = pgSql::first(order, both);
    const Planning planning = !filter && pgSql::firstAlongOrder(order, match) ? Planning::Once : Planning::ForValues;
    std::vector<Record> rows = readRows(connection_->read(query.sql, query.params, planning));
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

bool PostgresStore::passes(std::int64_t id, const Condition& filter)
{
    // One row by its id, whatever the filter.
    const SqlQuery query = pgSql::passes(id, filter);
    return connection_->read(query.sql, query.params, Planning::Once).rows() > 0;
}

// A page comes whole in one answer and the desk keeps none of it; the
// server's cache is the server's own, so a walk asks nothing different.
void PostgresStore::setWalking(bool walking)
{
    (void)walking;
}

// Every value the server's columns hold is one its field can hold (see
// updateFields), so reads never meet a value to report.
void PostgresStore::setValueFaultSink(ValueFaultSink sink)
{
    (void)sink;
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
    releaseLock();  // one record at a time
    const QVariant key = qint64(id);
    std::vector<PgResult> results;
    try {
        results = connection_->onLiveSession([&] {
            return connection_->runPipeline({{pgSql::tryLockRecord(), {key}, Planning::Once},
                                             {pgSql::lockedRead(), {key}, Planning::Once}});
        });
    } catch (const PgFailure&) {
        rethrowWriteFailure(nullptr);
    }
    if (results.at(0).text(0, 0) != u"t")
        throw Error(storeMessage::lockedElsewhere());
    const PgResult& row = results.at(1);
    if (row.rows() == 0) {
        connection_->run(pgSql::unlockRecord(), {key}, Planning::Once);
        throw Error(storeMessage::recordGone());
    }
    held_ = HeldLock{id, connection_->generation(), row.text(0, pgSql::kRecordColumns), {}};
    keepJustRead(std::move(readRows(row).front()));
}

void PostgresStore::releaseLock()
{
    const std::optional<HeldLock> held = std::exchange(held_, std::nullopt);
    // A lock whose session ended went with it.
    if (held && held->session == connection_->generation() && connection_->standing())
        connection_->run(pgSql::unlockRecord(), {QVariant(qint64(held->id))}, Planning::Once);
}

// The session the edit's lock was taken on ended: the lock is taken again
// before anything is written, so that a desk editing the record now is not
// overruled. The version check of the write then tells whether the record
// changed while no lock was held.
void PostgresStore::lockAgainOnNewSession()
{
    connection_->ensureConnected();
    if (held_->session == connection_->generation())
        return;
    const bool taken = connection_->onLiveSession([&] {
        return connection_->run(pgSql::tryLockRecord(), {QVariant(qint64(held_->id))}, Planning::Once).text(0, 0) ==
               u"t";
    });
    if (!taken)
        throw Error(storeMessage::lockedElsewhere());
    held_->session = connection_->generation();
}

void PostgresStore::rethrowWriteFailure(const Record* record)
{
    try {
        throw;
    } catch (const PgFailure& failure) {
        if (failure.sqlState() == kUniqueViolation && record)
            throw Error(storeMessage::duplicateNumber((*record)[FieldId::N].toLongLong()));
        if (lockRefused(failure))
            throw Error(storeMessage::lockedElsewhere());
        if (failure.sqlState() == kReadOnlyTransaction)
            throw Error(storeMessage::readOnly(location()));
        throw;
    }
}

std::int64_t PostgresStore::insert(const Record& record)
{
    ensureWritable();
    try {
        const PgResult result = connection_->run(pgSql::insert(), pgSql::recordValues(record), Planning::Once);
        ++ownWrites_;
        return result.int64(0, 0);
    } catch (const PgFailure&) {
        rethrowWriteFailure(&record);
    }
}

void PostgresStore::update(const Record& record)
{
    ensureWritable();
    std::vector<QVariant> values = pgSql::recordValues(record);
    values.push_back(qint64(record.id));
    if (!held_ || held_->id != record.id) {
        // No edit of this record read it: the record is written as it is.
        std::vector<Record> written;
        try {
            written = readRows(connection_->run(pgSql::update(), values, Planning::Once));
        } catch (const PgFailure&) {
            rethrowWriteFailure(&record);
        }
        if (written.empty())
            throw Error(storeMessage::recordGone());
        ++ownWrites_;
        keepJustRead(std::move(written.front()));
        return;
    }
    lockAgainOnNewSession();
    values.push_back(held_->version);
    const QVariant key = qint64(record.id);
    QString transaction;
    std::vector<PgResult> results;
    try {
        // The write and the release go in one round trip and one
        // transaction; a write that fails leaves the lock held, so that
        // the edit can be corrected.
        results = connection_->runPipeline({{pgSql::writeTransaction(), {key}, Planning::Once},
                                            {pgSql::updateUnchanged(), values, Planning::Once},
                                            {pgSql::unlockRecord(), {key}, Planning::Once}},
                                           &transaction);
    } catch (const PgFailure& failure) {
        // Without an answer (the session ended under it) the write may have
        // been committed: the next post finds out by the row's version.
        if (failure.sqlState().isEmpty() && !transaction.isEmpty())
            held_->unansweredWrites << transaction;
        rethrowWriteFailure(&record);
    }
    const QStringList unanswered = std::exchange(held_, std::nullopt)->unansweredWrites;
    std::vector<Record> written = readRows(results.at(1));
    if (written.empty()) {
        settleUnchangedUpdate(record.id, unanswered);
        return;
    }
    ++ownWrites_;
    keepJustRead(std::move(written.front()));
}

// The server's columns hold only what the fields hold (32-bit integers,
// texts), so the record as the edit read it is its stored values: writing
// every field writes the untouched ones back as they were read (an empty
// text, read blank, as blank).
void PostgresStore::updateFields(const Record& record, const std::vector<FieldId>& changed)
{
    (void)changed;
    update(record);
}

// The version check wrote nothing: the record was deleted or changed since
// the edit read it, unless this edit's own earlier post, whose answer was
// lost with its session, was committed: the row then carries that post's
// transaction as its version.
void PostgresStore::settleUnchangedUpdate(std::int64_t id, const QStringList& unansweredWrites)
{
    const PgResult row = connection_->read(pgSql::lockedRead(), {QVariant(qint64(id))}, Planning::Once);
    if (row.rows() == 0)
        throw RecordChanged(storeMessage::recordGone());
    if (!unansweredWrites.contains(row.text(0, pgSql::kRecordColumns)))
        throw RecordChanged(storeMessage::changedMeanwhile());
    ++ownWrites_;
    keepJustRead(std::move(readRows(row).front()));
}

void PostgresStore::remove(std::int64_t id)
{
    ensureWritable();
    const QVariant key = qint64(id);
    std::vector<PgStep> steps = {{pgSql::removeRow(), {key}, Planning::Once}};
    const bool holding = held_ && held_->id == id && held_->session == connection_->generation();
    if (holding)
        steps.push_back({pgSql::unlockRecord(), {key}, Planning::Once});
    std::vector<PgResult> results;
    try {
        results = connection_->runPipeline(steps);
    } catch (const PgFailure&) {
        rethrowWriteFailure(nullptr);
    }
    if (held_ && held_->id == id)
        held_.reset();
    // A record that another desk removed first is gone all the same.
    if (results.at(0).text(0, 0) != u"t")
        throw Error(storeMessage::lockedElsewhere());
    if (results.at(0).int64(0, 1) > 0)
        ++ownWrites_;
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
    // A browsing desk whose session ended makes a new one here, at its clock
    // tick; while the server cannot be reached it shows what it has.
    if (!connection_->standing()) {
        try {
            connection_->ensureConnected();
        } catch (const Error&) {
        }
    }
    // A new session may have missed notifications, so it counts as a change.
    return connection_->notificationsArrived() + ownWrites_ + replayedChanges() + (connection_->generation() << 40);
}

// A standby announces nothing: its replay position is asked for, at most
// twice a second however often the counter is read.
std::uint64_t PostgresStore::replayedChanges()
{
    if (!connection_->onStandby() || !connection_->standing())
        return replayMoves_;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (now - replayAskedAt_ < kReplayPollMs && now >= replayAskedAt_)
        return replayMoves_;
    replayAskedAt_ = now;
    const QString position = connection_->read(pgSql::replayPosition()).text(0, 0);
    if (position != replayedTo_) {
        replayedTo_ = position;
        ++replayMoves_;
    }
    return replayMoves_;
}

}  // namespace tarvik
