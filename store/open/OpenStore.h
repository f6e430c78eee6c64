#pragma once

#include "store/BulkLoad.h"
#include "store/Engine.h"
#include "store/Store.h"

#include <QString>
#include <memory>

namespace tarvik {

// The one place that knows every engine, so that the table and the engines
// know only Store. A location is a file path for the embedded store, or a
// libpq connection URI or keyword string for a server directory
// (namesServerStore()).

// The engine that keeps the store at `location`.
Engine& engineFor(const QString& location);

// Opens the table "Phones" in the store that `location` names; never
// creates or alters it.
std::unique_ptr<Store> openStore(const QString& location);

// Makes an empty store at `location`; refuses one that exists.
void createStore(const QString& location);

// A load of many records into the store at `location` in one transaction;
// with `create` the store is made first, as part of the same load.
std::unique_ptr<BulkLoad> openBulkLoad(const QString& location, bool create);

// The location as messages may show it: a server's without its password.
QString shownLocation(const QString& location);

}  // namespace tarvik
