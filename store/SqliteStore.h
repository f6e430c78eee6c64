#pragma once

#include "store/Store.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

class OrderedKeys;
class SqliteConnection;

// The directory table stored in one SQLite file (WAL journal, durable
// commits). Orders are read by keyset through their indexes; filtered pages
// walk the order's index when the filter's matches are dense and are served
// from the sorted list of matches when they are few.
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
    void remove(std::int64_t id) override;
    std::uint64_t changeCounter() override;
    double estimatePosition(Order order, const Record& at, const Condition* filter) override;
    std::optional<Record> recordNear(Order order, double fraction, const Condition* filter) override;

    // How long a write waits for another writer before it fails.
    void setBusyTimeout(int milliseconds);
    // How a filter's pages are read: 0 from its few matches held in memory,
    // 1 by walking the order's ids keeping its matches, 2 by walking the
    // order's index testing it (for tests and the tool's diagnostics).
    int filterDensity(const Condition& filter);

private:
    struct FilterPlan;

    void ensureWritable() const;
    void finishWrite(bool lockWasHeld);
    void failWrite(bool lockWasHeld, bool keepLock);
    [[noreturn]] void rethrowWriteFailure(const Record* record);
    std::vector<Record> readIds(const std::vector<std::int64_t>& ids);
    FilterPlan& planFor(const Condition& filter);
    OrderedKeys& sample();
    std::vector<std::int64_t> walkMatches(const std::vector<std::int64_t>& matches, Order order,
                                          const Record* from, Direction direction, const Condition* filter,
                                          int limit);

    std::unique_ptr<SqliteConnection> connection_;
    bool readOnly_ = false;
    bool lockHeld_ = false;
    std::int64_t lockedId_ = 0;
    std::uint64_t ownWrites_ = 0;
    std::vector<std::unique_ptr<FilterPlan>> plans_;  // most recent first
    std::unique_ptr<OrderedKeys> sample_;
    std::uint64_t sampleCounter_ = 0;
};

}  // namespace tarvik
