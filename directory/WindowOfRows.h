#pragma once

#include "directory/RowRing.h"
#include "store/Record.h"

#include <vector>

namespace tarvik {

// The consecutive records of the view that a bound grid shows, with the
// current record among them. It holds at most `capacity()` rows and never
// reads anything itself: the table hands it the records it read around the
// current one. While a new record is being composed, the window also holds
// its placeholder (the insertion slot) at the current row.
class WindowOfRows {
public:
    int capacity() const { return capacity_; }
    // Trims rows beyond `rows` (at least 1), keeping the current row shown;
    // rows below the current one go first.
    void setCapacity(int rows);

    int size() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    int missing() const { return capacity_ - size(); }
    int currentRow() const { return current_; }
    const Record& row(int index) const { return rows_[size_t(index)]; }
    const Record& current() const { return rows_[size_t(current_)]; }
    bool hasInsertionSlot() const { return insertionSlot_; }

    void clear();
    // Shows `anchor` as the current record with the records read before it
    // and after it (each nearest first), at `wantedRow` as far as they allow;
    // a shortage on one side is made up from the other.
    void arrange(std::vector<Record> before, Record anchor, std::vector<Record> after,
                 int wantedRow);
    // Rows read from the start or the end of the view, in view order.
    void showFromTop(std::vector<Record> rows);
    void showFromBottom(std::vector<Record> rowsInViewOrder);

    void setCurrentRow(int row);
    // The record after the last row (before the first) becomes current and
    // the window scrolls by one when full; a step costs the same at any size.
    void scrollForward(Record&& next);
    void scrollBackward(Record previous);

    // Records read after the last stored row / before the first stored row,
    // nearest first; they fill the free rows.
    void append(const std::vector<Record>& after);
    void prepend(const std::vector<Record>& before);
    // The stored rows at the window's edges (the insertion slot skipped); null
    // when the window holds no stored row.
    const Record* firstStored() const;
    const Record* lastStored() const;

    // A new record takes the current row; the old current record moves down.
    void insertBeforeCurrent(const Record& fresh);
    // Replaces the current row with the same record as read again.
    void replaceCurrent(const Record& record);

private:
    void trim();

    // Rows come and go at both ends as the window scrolls.
    RowRing rows_;
    int current_ = -1;
    int capacity_ = 1;
    bool insertionSlot_ = false;
};

}  // namespace tarvik
