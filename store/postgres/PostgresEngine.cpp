#include "store/postgres/PostgresEngine.h"

#include "store/postgres/PgBulkLoad.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PostgresStore.h"

namespace tarvik {

namespace {

class PostgresEngine final : public Engine {
public:
    std::unique_ptr<Store> open(const QString& location) override
    {
        return std::make_unique<PostgresStore>(location);
    }

    void create(const QString& location) override { PostgresStore::create(location); }

    std::unique_ptr<BulkLoad> bulkLoad(const QString& location, bool create) override
    {
        return std::make_unique<PgBulkLoad>(location, create ? PgBulkLoad::Creation::MakeTable
                                                             : PgBulkLoad::Creation::UseTable);
    }

    QString shownLocation(const QString& location) const override
    {
        return PgConnection::shownLocation(location);
    }
};

}  // namespace

Engine& postgresEngine()
{
    static PostgresEngine engine;
    return engine;
}

}  // namespace tarvik

// The server module's one entry point (kServerEngineEntry).
extern "C" __attribute__((visibility("default"))) tarvik::Engine* tarvikServerEngine()
{
    return &tarvik::postgresEngine();
}
