#pragma once

#include "store/ChangeHistory.h"

#include <memory>
#include <optional>

namespace tarvik {

class SqliteConnection;
class SqliteTransaction;

// The history of a SQLite store (sqliteHistory): listed, pruned, and
// changes undone through a connection of its own, whose writes it signs.
class SqliteChangeHistory final : public ChangeHistory {
public:
    explicit SqliteChangeHistory(const QString& path);
    ~SqliteChangeHistory() override;

    void list(const ChangeFilter& filter, const std::function<void(const Change&)>& each) override;
    std::int64_t prune(const QString& time) override;

protected:
    void begin() override;
    void commit() override;
    void rollback() override;
    std::optional<Change> change(std::int64_t number) override;
    std::optional<std::int64_t> laterChange(std::int64_t record, std::int64_t number) override;
    std::optional<std::int64_t> holderOfNumber(std::int64_t n, std::int64_t except) override;
    bool exists(std::int64_t id) override;
    void put(const Record& record, bool isNew) override;
    void remove(std::int64_t id) override;

private:
    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<SqliteTransaction> transaction_;
};

}  // namespace tarvik
