#pragma once

// Until checking a server is the server engine's own, phonesdb's check of a
// server is built into the server module, which links libpq, and phonesdb
// calls it there through this entry point (ServerCheckThroughModule.cpp), so
// that phonesdb on a file maps no libpq.
#include "tools/phonesdb/StoreCheck.h"

namespace tarvik::phonesdb {

inline constexpr const char* kServerCheckEntry = "tarvikCheckServerStore";

}  // namespace tarvik::phonesdb

extern "C" tarvik::phonesdb::CheckReport tarvikCheckServerStore(const QString& conninfo, bool repair);
