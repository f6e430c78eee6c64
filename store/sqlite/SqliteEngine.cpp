#include "store/sqlite/SqliteEngine.h"

#include "store/sqlite/BulkWriter.h"
#include "store/sqlite/SqliteChangeHistory.h"
#include "store/sqlite/SqliteStore.h"

namespace tarvik {

namespace {

class SqliteEngine final : public Engine {
public:
    std::unique_ptr<Store> open(const QString& location) override
    {
        return std::make_unique<SqliteStore>(location);
    }

    void create(const QString& location) override { SqliteStore::create(location); }

    std::unique_ptr<BulkLoad> bulkLoad(const QString& location, bool create) override
    {
        if (create)
            SqliteStore::create(location);
        return std::make_unique<BulkWriter>(location);
    }

    std::unique_ptr<ChangeHistory> history(const QString& location) override
    {
        return std::make_unique<SqliteChangeHistory>(location);
    }

    QString shownLocation(const QString& location) const override { return location; }
};

}  // namespace

Engine& sqliteEngine()
{
    static SqliteEngine engine;
    return engine;
}

}  // namespace tarvik
