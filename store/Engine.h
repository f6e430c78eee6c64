#pragma once

#include "store/BulkLoad.h"
#include "store/ChangeHistory.h"
#include "store/CheckReport.h"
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

    // ---- Administration: what the tool asks besides the records ----

    // Checks the store at `location`, putting right with `repair` what it
    // can, each repair all or nothing; a store that cannot be reached at
    // all raises its error.
    virtual CheckReport check(const QString& location, bool repair) = 0;
    // Gets `location` ready for a new store: refuses a file that exists,
    // whatever it holds, and makes its folder. A server refuses an existing
    // table itself, in the transaction that makes one.
    virtual void prepareCreate(const QString& location) = 0;
    // Whether a failure to open `location` may be only that no store is there
    // yet, so that a copy makes one: no file there. A server cannot tell
    // without connecting: yes, and making the table refuses an existing one.
    virtual bool mayBeAbsent(const QString& location) = 0;
    // Removes what a create or load that failed left at `location`: a file
    // and its journals. A server makes the table inside the load's
    // transaction, so a failure leaves nothing there.
    virtual void discardFailedCreate(const QString& location) = 0;
};

}  // namespace tarvik
