#pragma once

#include "store/sqlite/SqlText.h"
#include "store/Store.h"
#include "store/OrderedKeys.h"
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
class SqliteStore final : public Store {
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
    // How the pages of one filter are read. Until something is known, a page
    // walks the order's index testing the filter for a bounded number of
    // rows, a bound that each match found raises; when that runs out first,
    // the matches are counted through the filter's own indexes, and how many
    // there are decides for good:
    //  - few: their keys are held and sorted in memory, pages come from there;
    //  - some: their ids are held, and a page walks the order's index (ids only,
    //    no row read) keeping the ids that match;
    //  - many: a page walks the order's index testing the filter on each row.
    struct FilterPlan {
        enum class Kind { Few, Some, Many, Unknown };
        Condition filter;
        std::uint64_t counter = 0;
        Kind kind = Kind::Unknown;
        std::unique_ptr<OrderedKeys> few;
        std::vector<std::int64_t> some;       // sorted
        std::unique_ptr<OrderedKeys> sample;  // of the matches, for positions; built on first use
        // Per order, where the view's first and last records stand in the
        // table's own sample (see positionBySpread); read on first use.
        std::array<std::optional<std::pair<double, double>>, 4> spans;
    };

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
    // Up to `limit` records that `parts` return, run one after the other, each
    // taking up where the one before ran out; their stored keys are made in
    // one block. None when `givesUp`, asked after each row comes, says so.
    std::optional<std::vector<Record>> readParts(const std::vector<SqlQuery>& parts, int limit,
                                                 const std::function<bool()>& givesUp = {});
    FilterPlan& planFor(const Condition& filter);
    // How many rows the table holds, as max(id) tells, at change `counter`:
    // read once for every plan made meanwhile.
    double tableRows(std::uint64_t counter);
    // Chooses how `plan`'s pages are read from how many records match.
    void decide(FilterPlan& plan);
    // Up to `limit` records passing `filter` read along the order's index,
    // or none when more rows than the walk's budget had to be looked at.
    std::optional<std::vector<Record>> readWithinBudget(FilterPlan& plan, Order order, const Record* from,
                                                        Direction direction, int limit);
    // The ids of the records passing `filter`, sorted; none when there are
    // `limit` or more.
    std::optional<std::vector<std::int64_t>> gatherMatches(const Condition& filter, int limit);
    // The ids of up to `limit` records passing `condition`, sorted, found
    // through the index of `through` when given.
    std::vector<std::int64_t> matchIds(const Condition& condition, int limit, std::optional<Order> through);
    static OrderedKeys::Keys readKeys(const SqliteStatement& statement);
    std::optional<OrderedKeys::Keys> keysById(std::int64_t id);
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
    std::vector<std::unique_ptr<FilterPlan>> plans_;  // most recent first
    std::unique_ptr<OrderedKeys> sample_;
    double tableRows_ = 0;
    std::uint64_t tableRowsCounter_ = 0;
    std::uint64_t sampleCounter_ = 0;
};

}  // namespace tarvik
