#include "tools/phonesdb/StoreCheck.h"

#include "store/open/OpenStore.h"

namespace tarvik::phonesdb {

CheckReport checkStore(const QString& path, bool repair)
{
    return engineFor(path).check(path, repair);
}

}  // namespace tarvik::phonesdb
