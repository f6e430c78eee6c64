#pragma once

#include "store/Record.h"

#include <QString>
#include <cstdint>

namespace tarvik {

// Loads many records into an existing store in one transaction: after
// finish() all of them are stored, after any failure (or without finish())
// none. Used by the administration tool to fill, import and copy directories.
class BulkLoad {
public:
    virtual ~BulkLoad() = default;

    // Adds one record (its id is ignored; key columns are computed). Any
    // failure abandons the whole load.
    virtual void add(const Record& record) = 0;
    // Builds what the load put off (indexes, statistics) and commits.
    virtual void finish() = 0;
    // The store loaded into, for messages.
    virtual QString location() const = 0;

    std::int64_t added() const { return added_; }
    // Names where the records come from (a file, a store): the store's
    // history keeps the whole load as one change with its source and count.
    void setSource(const QString& source) { source_ = source; }

protected:
    std::int64_t added_ = 0;
    QString source_;
};

}  // namespace tarvik
