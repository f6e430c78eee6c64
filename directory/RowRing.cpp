/*
 * Maps row numbers onto ring slots counted from head_ with wrap-around, so both ends grow and
 * shrink without shifting rows; pushes call makeRoom() first, and pops need a non-empty ring.
 */
#include "directory/RowRing.h"

#include <algorithm>
#include <utility>

namespace tarvik {

void RowRing::clear()
{
    for (std::size_t i = 0; i < size_; ++i)
        (*this)[i] = Record();
    head_ = 0;
    size_ = 0;
}

void RowRing::assign(std::vector<Record> rows)
{
    clear();
    for (Record& row : rows)
        push_back(std::move(row));
}

void RowRing::makeRoom()
{
    if (size_ < slots_.size())
        return;
    std::vector<Record> grown(std::max<std::size_t>(8, slots_.size() * 2));
    for (std::size_t i = 0; i < size_; ++i)
        grown[i] = std::move((*this)[i]);
    slots_ = std::move(grown);
    head_ = 0;
}

void RowRing::push_back(Record record)
{
    makeRoom();
    slots_[slot(size_)] = std::move(record);
    ++size_;
}

void RowRing::push_front(Record record)
{
    makeRoom();
    // Adding the slot count first keeps the unsigned sum from wrapping below zero: head 0 of 8
    // slots becomes 7.
    head_ = (head_ + slots_.size() - 1) % slots_.size();
    slots_[head_] = std::move(record);
    ++size_;
}

void RowRing::pop_back()
{
    (*this)[size_ - 1] = Record();
    --size_;
}

void RowRing::pop_front()
{
    (*this)[0] = Record();
    head_ = (head_ + 1) % slots_.size();
    --size_;
}

void RowRing::insert(std::size_t index, Record record)
{
    push_back(std::move(record));
    // Swaps the new row down from the end: X put at 1 in A B C passes through A B X C to give A X
    // B C.
    for (std::size_t i = size_ - 1; i > index; --i)
        std::swap((*this)[i], (*this)[i - 1]);
}

}  // namespace tarvik
