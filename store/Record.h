#pragma once

#include "store/StoredKey.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace tarvik {

// The fields of a subscriber in the storage order of the Phones table.
enum class FieldId : int { N = 0, FIO, NT, Ndo, Nko, Ul, Comment, Ndd };
inline constexpr int kFieldCount = 8;

inline bool isIntegerField(FieldId f)
{
    return f == FieldId::N || f == FieldId::NT || f == FieldId::Ndo || f == FieldId::Nko;
}

// One subscriber. A null QVariant is a blank value; integer fields hold an
// int (32-bit), text fields a non-empty QString (the empty text is blank).
struct Record {
    std::int64_t id = 0;  // row identity in the store; 0 until stored
    std::array<QVariant, kFieldCount> values;
    // Where a record read from the store stands in the orders: its keys as
    // stored, which a value that no field can hold (shown blank) or a key
    // column another program left stale would put elsewhere than the values
    // say. Null for a record made here: its values give its keys.
    std::shared_ptr<const StoredKeys> storedKeys;

    const QVariant& operator[](FieldId f) const { return values[static_cast<int>(f)]; }
    QVariant& operator[](FieldId f) { return values[static_cast<int>(f)]; }
    // The same record with the same values, wherever it was read from.
    bool operator==(const Record& other) const { return id == other.id && values == other.values; }

    // Exchanges the parts in place: far cheaper than the three moves of
    // std::swap, which a window scrolling past rows does at every step.
    friend void swap(Record& a, Record& b) noexcept
    {
        std::swap(a.id, b.id);
        a.values.swap(b.values);
        a.storedKeys.swap(b.storedKeys);
    }
};

}  // namespace tarvik
