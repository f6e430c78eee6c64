// Picks the engine that a store location names.
#include "store/open/OpenStore.h"

#include "store/StoreName.h"
#include "store/postgres/PgBulkLoad.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PostgresStore.h"
#include "store/sqlite/BulkWriter.h"
#include "store/sqlite/SqliteStore.h"

namespace tarvik {

std::unique_ptr<Store> openStore(const QString& location)
{
    if (namesServerStore(location))
        return std::make_unique<PostgresStore>(location);
    return std::make_unique<SqliteStore>(location);
}

void createStore(const QString& location)
{
    if (namesServerStore(location))
        PostgresStore::create(location);
    else
        SqliteStore::create(location);
}

std::unique_ptr<BulkLoad> openBulkLoad(const QString& location, bool create)
{
    if (namesServerStore(location)) {
        return std::make_unique<PgBulkLoad>(location, create ? PgBulkLoad::Creation::MakeTable
                                                             : PgBulkLoad::Creation::UseTable);
    }
    if (create)
        SqliteStore::create(location);
    return std::make_unique<BulkWriter>(location);
}

QString shownLocation(const QString& location)
{
    return namesServerStore(location) ? PgConnection::shownLocation(location) : location;
}

}  // namespace tarvik
