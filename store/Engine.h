#pragma once

#include "store/BulkLoad.h"
#include "store/ChangeHistory.h"
#include "store/Store.h"

#include <QString>
#include <memory>

namespace tarvik {

// One way of keeping the directory (a file, a server): everything that must
// know how the records are kept is asked of an engine, so that the table, the
// program and the administration tool know only this and Store. store/open
// picks the engine a location names.
class Engine {
public:
    virtual ~Engine() = default;

    // Opens the table "Phones" at `location`; never creates or alters it.
    virtual std::unique_ptr<Store> open(const QString& location) = 0;
    // Makes an empty store at `location`; refuses one that exists.
    virtual void create(const QString& location) = 0;
    // A load of many records in one transaction; with `create` the store is
    // made first, as part of the same load.
    virtual std::unique_ptr<BulkLoad> bulkLoad(const QString& location, bool create) = 0;
    // The history of the changes of the store at `location`.
    virtual std::unique_ptr<ChangeHistory> history(const QString& location) = 0;
    // The location as messages may show it (a server's without its password).
    virtual QString shownLocation(const QString& location) const = 0;
};

}  // namespace tarvik
