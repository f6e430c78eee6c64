#pragma once

#include "store/Record.h"

#include <optional>

namespace tarvik {

// What a bound view (the grid's data source, a bound edit box) hears from the
// table. Views only listen: they never change the table from a notification
// except by writing their pending text when asked to.
class TableListener {
public:
    virtual ~TableListener() = default;

    // open, close, edit, insert, browse
    virtual void stateChanged() {}
    // the window of rows was rebuilt
    virtual void viewChanged() {}
    // Next (or another single step) moved the current record
    virtual void scrolled() {}
    // Edit started (field empty: all fields) or one field was assigned
    virtual void recordChanged(std::optional<FieldId> field) { (void)field; }
    // before Post and inside FinishPendingEdit: write the text the user changed
    virtual void writePendingText() {}
};

}  // namespace tarvik
