#pragma once

#include "store/Record.h"

#include <cstddef>
#include <vector>

namespace tarvik {

// The rows of a window in a ring of slots that are reused as it scrolls: a
// step past either end moves one record in and drops one, allocating
// nothing (a deque would allocate and free a block per record this size).
class RowRing {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Record& operator[](std::size_t index) const { return slots_[slot(index)]; }
    Record& operator[](std::size_t index) { return slots_[slot(index)]; }

    void clear();
    // Holds `rows` in their order, and nothing else.
    void assign(std::vector<Record> rows);
    void push_back(Record record);
    void push_front(Record record);
    void pop_back();
    void pop_front();
    // Puts `record` before the row at `index` (at the end when index == size).
    void insert(std::size_t index, Record record);

private:
    std::size_t slot(std::size_t index) const { return (head_ + index) % slots_.size(); }
    void makeRoom();

    std::vector<Record> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

}  // namespace tarvik
