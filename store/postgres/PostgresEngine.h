#pragma once

#include "store/Engine.h"

namespace tarvik {

// The server engine: the directory as a table on a PostgreSQL server.
Engine& postgresEngine();

}  // namespace tarvik
