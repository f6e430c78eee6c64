#pragma once

#include "store/Store.h"

#include <QString>
#include <memory>

namespace tarvik {

// Opens the table "Phones" in the store that `location` names (a file path
// for the embedded store); never creates or alters it. The one place that
// knows every engine, so that the table and the engines know only Store.
std::unique_ptr<Store> openStore(const QString& location);

}  // namespace tarvik
