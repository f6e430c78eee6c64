/*
 * Holds a bounded run of view rows and the index of the current one, correcting that index as rows
 * come and go at the front. The row count stays within capacity_ because a method that adds rows
 * either stops at the limit or drops the excess afterwards. current_ is -1 while no row is held. A
 * new record's slot has no index of its own: insertionSlot_ simply marks the row at current_.
 */
#include "directory/WindowOfRows.h"

#include <algorithm>

namespace tarvik {

void WindowOfRows::setCapacity(int rows)
{
    // At least one row keeps room for the current record, and keeps the upper bound of the clamp
    // in arrange from going negative.
    capacity_ = std::max(1, rows);
    trim();
}

void WindowOfRows::trim()
{
    while (size() > capacity_) {
        // With 5 rows, current row 3 and capacity 2, one row goes from the bottom, then two from
        // the top, leaving the current record at row 1.
        if (current_ < size() - 1) {
            rows_.pop_back();
        } else {
            rows_.pop_front();
            --current_;
        }
    }
}

void WindowOfRows::clear()
{
    rows_.clear();
    current_ = -1;
    insertionSlot_ = false;
}

void WindowOfRows::arrange(std::vector<Record> before, Record anchor, std::vector<Record> after, int wantedRow)
{
    const int room = capacity_ - 1;
    const int wanted = std::clamp(wantedRow, 0, room);
    const int haveBefore = int(before.size());
    const int haveAfter = int(after.size());
    int takeBefore = std::min(haveBefore, wanted);
    const int takeAfter = std::min(haveAfter, room - takeBefore);
    // Rows missing below are made up from above: with capacity 10, wanted row 4, 9 rows before and
    // 2 after, takeBefore grows from 4 to 7 and the anchor lands on row 7.
    takeBefore = std::min(haveBefore, room - takeAfter);

    rows_.clear();
    // The nearest record comes first in this list, so it is read backwards to get view order.
    for (int i = takeBefore - 1; i >= 0; --i)
        rows_.push_back(std::move(before[size_t(i)]));
    rows_.push_back(std::move(anchor));
    for (int i = 0; i < takeAfter; ++i)
        rows_.push_back(std::move(after[size_t(i)]));
    current_ = takeBefore;
    insertionSlot_ = false;
}

void WindowOfRows::showFromTop(std::vector<Record> rows)
{
    rows_.assign(std::move(rows));
    insertionSlot_ = false;
    current_ = rows_.empty() ? -1 : 0;
    trim();
}

void WindowOfRows::showFromBottom(std::vector<Record> rowsInViewOrder)
{
    rows_.assign(std::move(rowsInViewOrder));
    insertionSlot_ = false;
    current_ = size() - 1;
    trim();
}

void WindowOfRows::setCurrentRow(int row)
{
    if (rows_.empty())
        return;
    current_ = std::clamp(row, 0, size() - 1);
}

void WindowOfRows::scrollForward(Record&& next)
{
    rows_.push_back(std::move(next));
    current_ = size() - 1;
    if (size() > capacity_) {
        rows_.pop_front();
        --current_;
    }
}

void WindowOfRows::scrollBackward(Record previous)
{
    rows_.push_front(std::move(previous));
    current_ = 0;
    if (size() > capacity_)
        rows_.pop_back();
}

void WindowOfRows::append(const std::vector<Record>& after)
{
    for (const Record& r : after) {
        if (size() >= capacity_)
            break;
        rows_.push_back(r);
    }
    if (current_ < 0 && !rows_.empty())
        current_ = 0;
}

void WindowOfRows::prepend(const std::vector<Record>& before)
{
    for (const Record& r : before) {
        if (size() >= capacity_)
            break;
        // Each push moves the current record down one; from an empty window, -1 ends on the
        // nearest record, the last row.
        rows_.push_front(r);
        ++current_;
    }
}

const Record* WindowOfRows::firstStored() const
{
    for (int i = 0; i < size(); ++i) {
        if (!(insertionSlot_ && i == current_))
            return &rows_[size_t(i)];
    }
    return nullptr;
}

const Record* WindowOfRows::lastStored() const
{
    for (int i = size() - 1; i >= 0; --i) {
        if (!(insertionSlot_ && i == current_))
            return &rows_[size_t(i)];
    }
    return nullptr;
}

void WindowOfRows::insertBeforeCurrent(const Record& fresh)
{
    if (rows_.empty()) {
        rows_.push_back(fresh);
        current_ = 0;
    } else {
        rows_.insert(size_t(current_), fresh);
    }
    insertionSlot_ = true;
    // In a full window the bottom row goes, even when it is the old current record just pushed
    // down.
    trim();
}

void WindowOfRows::replaceCurrent(const Record& record)
{
    if (current_ >= 0)
        rows_[size_t(current_)] = record;
}

}  // namespace tarvik
