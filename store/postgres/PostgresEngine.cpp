/*
 * Adapts the PostgreSQL store to the Engine interface: each working call passes its location on to
 * the store, loader, history or check behind it, and the engine itself keeps no state. Callers own
 * what open(), bulkLoad() and history() return, but not the engine.
 */
#include "store/postgres/PostgresEngine.h"

#include "store/postgres/PgBulkLoad.h"
#include "store/postgres/PgChangeHistory.h"
#include "store/postgres/PgCheck.h"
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

    std::unique_ptr<ChangeHistory> history(const QString& location) override
    {
        return std::make_unique<PgChangeHistory>(location);
    }

    QString shownLocation(const QString& location) const override
    {
        return PgConnection::shownLocation(location);
    }

    CheckReport check(const QString& location, bool repair) override
    {
        return checkPostgresStore(location, repair);
    }

    // The table is made, or refused when it exists, in one transaction.
    void prepareCreate(const QString& location) override { (void)location; }

    bool mayBeAbsent(const QString& location) override
    {
        (void)location;
        // True without asking the server, so it does not mean the table is absent: create() still
        // looks and throws when it exists.
        return true;
    }

    // Nothing to undo after create(): a transaction that never commits leaves no table.
    void discardFailedCreate(const QString& location) override { (void)location; }
};

}  // namespace

Engine& postgresEngine()
{
    // Built on the first call and shared by all later ones.
    static PostgresEngine engine;
    return engine;
}

}  // namespace tarvik

// The server module's one entry point (kServerEngineEntry).
extern "C" __attribute__((visibility("default"))) tarvik::Engine* tarvikServerEngine()
{
    // Points at the static engine, so the caller must not delete it.
    return &tarvik::postgresEngine();
}
