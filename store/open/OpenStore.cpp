// Picks the engine that a store location names.
#include "store/open/OpenStore.h"

#include "store/sqlite/SqliteStore.h"

namespace tarvik {

std::unique_ptr<Store> openStore(const QString& location)
{
    return std::make_unique<SqliteStore>(location);
}

}  // namespace tarvik
