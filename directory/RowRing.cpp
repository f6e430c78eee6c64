#include "directory/RowRing.h"

#include <algorithm>
#include <utility>

namespace tarvik {
namespace {

// Empties a slot for reuse, without the temporary a new Record would be.
void emptySlot(Record& slot)
{
    slot.id = 0;
    for (QVariant& value : slot.values)
        value.clear();
    slot.storedKeys.reset();
}

}  // namespace

void RowRing::clear()
{
    for (std::size_t i = 0; i < size_; ++i)
        emptySlot((*this)[i]);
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
        swap(grown[i], (*this)[i]);
    slots_ = std::move(grown);
    head_ = 0;
}

void RowRing::push_back(Record record)
{
    makeRoom();
    swap(slots_[slot(size_)], record);
    ++size_;
}

void RowRing::push_front(Record record)
{
    makeRoom();
    head_ = (head_ + slots_.size() - 1) % slots_.size();
    swap(slots_[head_], record);
    ++size_;
}

void RowRing::pop_back()
{
    emptySlot((*this)[size_ - 1]);
    --size_;
}

void RowRing::pop_front()
{
    emptySlot((*this)[0]);
    head_ = (head_ + 1) % slots_.size();
    --size_;
}

void RowRing::insert(std::size_t index, Record record)
{
    push_back(std::move(record));
    for (std::size_t i = size_ - 1; i > index; --i)
        swap((*this)[i], (*this)[i - 1]);
}

}  // namespace tarvik
