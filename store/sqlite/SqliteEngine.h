#pragma once

#include "store/Engine.h"

namespace tarvik {

// The embedded engine: the directory in one SQLite file.
Engine& sqliteEngine();

}  // namespace tarvik
