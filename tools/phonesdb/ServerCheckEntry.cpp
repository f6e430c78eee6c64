// Built into the server module, beside ServerCheck.cpp.
#include "tools/phonesdb/ServerCheckEntry.h"

#include "tools/phonesdb/ServerCheck.h"

extern "C" __attribute__((visibility("default"))) tarvik::phonesdb::CheckReport
tarvikCheckServerStore(const QString& conninfo, bool repair)
{
    return tarvik::phonesdb::checkServerStore(conninfo, repair);
}
