// phonesdb's checkServerStore(): the one in the server module, loaded when a
// server directory is first checked.
#include "tools/phonesdb/ServerCheck.h"
#include "tools/phonesdb/ServerCheckEntry.h"

#include "store/open/ServerModule.h"

namespace tarvik::phonesdb {

CheckReport checkServerStore(const QString& conninfo, bool repair)
{
    const auto check = reinterpret_cast<decltype(&tarvikCheckServerStore)>(serverModule().entry(kServerCheckEntry));
    return check(conninfo, repair);
}

}  // namespace tarvik::phonesdb
