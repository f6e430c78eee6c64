#pragma once

#include "store/CheckReport.h"

#include <QString>

namespace tarvik::phonesdb {

// `phonesdb check` of the store at `path`, by the engine that keeps it
// (Engine::check): without `repair` it only reads; with it, each repair is
// all or nothing, the only changes the tool ever makes to an existing store.
// A store that cannot be opened at all raises the store's error.
CheckReport checkStore(const QString& path, bool repair);

}  // namespace tarvik::phonesdb
