// Picks the engine that a store location names.
#include "store/open/OpenStore.h"

#include "store/StoreName.h"
#include "store/open/ServerModule.h"
#include "store/sqlite/SqliteEngine.h"

namespace tarvik {

// Sends each operation to an engine chosen from the form of the location alone; only the server
// branch calls serverModule(), so a file path loads no libpq.
Engine& engineFor(const QString& location)
{
    return namesServerStore(location) ? serverModule().engine() : sqliteEngine();
}

std::unique_ptr<Store> openStore(const QString& location)
{
    return engineFor(location).open(location);
}

void createStore(const QString& location)
{
    engineFor(location).create(location);
}

std::unique_ptr<BulkLoad> openBulkLoad(const QString& location, bool create)
{
    return engineFor(location).bulkLoad(location, create);
}

// For a server location this too loads the module, and throws if that fails.
QString shownLocation(const QString& location)
{
    return engineFor(location).shownLocation(location);
}

}  // namespace tarvik
