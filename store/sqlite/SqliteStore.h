#pragma once

#include "store/sqlite/SqlText.h"
#include "store/Store.h"
#include "store/OrderedKeys.h"
#include "store/sqlite/FilterPlanner.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/StoredKey.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

class Error;
class RecordLockFile;
class SqliteConnection;
class SqliteStatement;

// The directory table stored in one SQLite file (WAL journal, durable
// commits). Orders are read by keyset through their indexes; how a filtered
// page is read depends on how many records match (FilterPlan).
//
// The record lock is a lock of that record alone (RecordLockFile), so writes
// to other records go on while one is edited; another program asking for it
// is refused at once. Each write is one short transaction (the 3 s busy wait
// is only for a program that holds the file in a long write transaction).
// An update of the locked record first checks that it is stored as the edit
// read it: a program that ignores the lock may have changed it meanwhile.
// Any write that succeeds ends the lock; a refused one keeps it so that the
// edit can be corrected, except when the record is gone.
class SqliteStore final : public Store, private FilterPlanner::Source {
public:
    enum class Access { Normal, ReadOnly };

    // Opens the table "Phones" at `path`; never creates or alters the file.
    // Falls back to reading only when the file or medium refuses writes.
    explicit SqliteStore(const QString& path, Access access = Access::Normal);
    ~SqliteStore() override;

    // Makes an empty store at `path`; refuses when the file exists.
    static void create(const QString& path);

    QString location() const override;
    bool readOnly() const override;
    std::int64_t count() override;
    std::vector<Record> read(Order order, const Record* from, Direction direction, const Condition* filter,
                             int limit) override;
    std::optional<Record> readById(std::int64_t id) override;
    Around readAround(Order order, const Record& anchor, const Condition* filter, int before, int after) override;
    std::optional<Around> readAroundMatch(Order order, const Condition& match, int before, int after) override;
    std::optional<Record> findFirst(Order order, const Condition& match, const Condition* filter) override;
    bool passes(std::int64_t id, const Condition& filter) override;
    void lockRecord(std::int64_t id) override;
    void releaseLock() override;
    std::int64_t insert(const Record& record) override;
    void update(const Record& record) override;
    void updateFields(const Record& record, const std::vector<FieldId>& changed) override;
    void remove(std::int64_t id) override;
    void setWalking(bool walking) override;
    void setValueFaultSink(ValueFaultSink sink) override;
    void beginSnapshot() override;
    void endSnapshot() override;
    std::uint64_t changeCounter() override;
    double estimatePosition(Order order, const Record& at, const Condition* filter) override;
    std::optional<Record> recordNear(Order order, double fraction, const Condition* filter) override;

    // How long a write waits for another writer before it fails.
    void setBusyTimeout(int milliseconds);
    // How a filter's pages are read: 0 from its few matches held in memory,
    // 1 by walking the order's ids keeping its matches, 2 by walking the
    // order's index testing it (for tests and the tool's diagnostics).
    int filterDensity(const Condition& filter);
    // The same, once a page has had to plan the filter; none while its pages
    // are still read by walks that find their matches as they go.
    std::optional<int> plannedDensity(const Condition& filter);

private:
    void ensureWritable() const;
    // Runs one write in a transaction of its own, committed when `statement`
    // succeeds; the statement answers false when the record to change is gone.
    // `record` (null for a delete) names the number of a refused duplicate.
    // `target` is the stored record the write changes (none for an insert):
    // another holder of its lock refuses the write, and an update of the
    // record this store locked is first checked against what the edit read.
    void write(const Record* record, std::optional<std::int64_t> target, const std::function<bool()>& statement);
    // Refuses the update of the locked record when it is no longer stored as
    // the edit read it.
    void checkAsRead(std::int64_t id);
    // The fields of record `id` exactly as stored; none when it is gone.
    std::optional<std::vector<StoredKey>> storedFields(std::int64_t id);
    // Rolls back after `failure`; a failed rollback raises both messages.
    static void rollBackAfter(SqliteTransaction& transaction, const Error& failure);
    RecordLockFile& recordLocks();
    std::vector<Record> readIds(const std::vector<std::int64_t>& ids);
    // Up to `limit` records that `parts`, pages of `order`, return, run one
    // after the other, each taking up where the one before ran out; their
    // stored keys are made in one block. None when `givesUp`, asked after
    // each row comes, says so.
    std::optional<std::vector<Record>> readParts(Order order, const std::vector<SqlQuery>& parts, int limit,
                                                 const std::function<bool()>& givesUp = {});
    // `record` with every key that a read in `order` starts from: the text
    // keys read by id where its page left them out (see
    // sqlText::pagesReadTextKeys()); `record` itself when it has them.
    const Record& withKeysFor(Order order, const Record& record, std::optional<Record>& completed);
    // The planner's plan of `filter` at the current change.
    FilterPlan& planFor(const Condition& filter);
    // Up to `limit` records passing `filter` read along the order's index,
    // or none when more rows than the walk's budget had to be looked at.
    std::optional<std::vector<Record>> readWithinBudget(FilterPlan& plan, Order order, const Record* from,
                                                        Direction direction, int limit);
    // What the planner reads (FilterPlanner::Source).
    std::int64_t maxId() override;
    OrderedKeys& tableSample() override;
    std::vector<std::int64_t> matchIds(const Condition& condition, int limit, std::optional<Order> through) override;
    void keepPassing(std::vector<std::int64_t>& ids, const Condition& filter) override;
    std::optional<OrderedKeys::Keys> keysById(std::int64_t id) override;
    static OrderedKeys::Keys readKeys(const SqliteStatement& statement);
    // Keys of records spread evenly over those passing `filter` (all when
    // null), exact when they are few: what positions are estimated from.
    OrderedKeys& sampleOf(const Condition* filter);
    std::unique_ptr<OrderedKeys> probeSample(const Condition* filter);
    // A record's place in a filtered view told without gathering the matches,
    // while they come as pages walk; none when that cannot be told so.
    std::optional<double> positionBySpread(Order order, const Record& at, const Condition& filter);
    std::vector<std::int64_t> walkMatches(const std::vector<std::int64_t>& matches, Order order,
                                          const Record* from, Direction direction, const Condition* filter,
                                          int limit);

    std::unique_ptr<SqliteConnection> connection_;
    bool readOnly_ = false;
    std::unique_ptr<RecordLockFile> recordLocks_;  // made at the first lock
    std::optional<std::int64_t> locked_;         // the record this store holds locked
    std::vector<StoredKey> lockedAsRead_;         // its fields as stored when it was locked
    bool snapshot_ = false;  // a read transaction holds the view of beginSnapshot()
    bool keepsCount_ = false;  // the file keeps its record count (PhonesCount)
    sqlText::WalkBudget walkBudget_;  // of the tested walk under way
    std::uint64_t ownWrites_ = 0;
    ValueFaultSink valueFaults_;  // told the values that reads find their fields cannot hold
    FilterPlanner planner_{*this};
    std::unique_ptr<OrderedKeys> sample_;
    std::uint64_t sampleCounter_ = 0;
};

}  // namespace tarvik
