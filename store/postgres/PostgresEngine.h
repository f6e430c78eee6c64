#pragma once

#include "store/Engine.h"

namespace tarvik {

// The server engine: the directory as a table on a PostgreSQL server.
Engine& postgresEngine();

// The name under which the server module gives its engine to store/open,
// which loads the module (libtarvik-postgres.so) on first use.
inline constexpr const char* kServerEngineEntry = "tarvikServerEngine";

}  // namespace tarvik

extern "C" tarvik::Engine* tarvikServerEngine();
