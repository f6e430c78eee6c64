// Sorting a small set of records by the store's order keys in memory.
#include "store/OrderedKeys.h"

#include "store/TextFold.h"
#include "store/OrderKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

namespace tarvik {
namespace {

// Sorts and searches a small set of key rows in memory, and uses such a set to find a record near
// a scroll position. The rows stay where they are: sorted() builds one list of row numbers per
// order on first use, and page, rank and at search or index that list. All of them compare through
// less(), which ends on the id, so their answers agree with each other. recordAtFraction ties this
// to the store, taking an entry from the sample and reading the real record from that place.
bool less(Order order, const OrderedKeys::Keys& a, const OrderedKeys::Keys& b)
{
    switch (order) {
    case Order::Primary: return std::tie(a.n, a.id) < std::tie(b.n, b.id);
    case Order::Name: return std::tie(a.fio, a.id) < std::tie(b.fio, b.id);
    case Order::Phone: return std::tie(a.nt, a.id) < std::tie(b.nt, b.id);
    case Order::Address: return std::tie(a.ul, a.ndo, a.nko, a.id) < std::tie(b.ul, b.ndo, b.nko, b.id);
    }
    return false;
}

StoredKey storedIntegerKey(const QVariant& value)
{
    return StoredKey::integer(value.isNull() ? kBlankInteger : value.toLongLong());
}

StoredKey storedTextKey(const QVariant& value)
{
    return StoredKey::text(value.isNull() ? QByteArray("") : foldCase(value.toString()).toUtf8());
}

// The field value a key stands for, where a field can hold it.
QVariant integerValue(const StoredKey& key)
{
    // A blank's key, -4294967296, lies below the int range, so it comes back as a blank value
    // here, as does a key that is no integer.
    if (!key.isInteger() || key.integerValue() < std::numeric_limits<int>::min() ||
        key.integerValue() > std::numeric_limits<int>::max())
        return {};
    return int(key.integerValue());
}

QVariant textValue(const StoredKey& key)
{
    return key.type() != StoredKey::Type::Text || key.bytes().isEmpty() ? QVariant()
                                                                         : QVariant(QString::fromUtf8(key.bytes()));
}

// Walks the tree as Condition::test would, but on keys alone. Where a key cannot decide, the
// answer is true, so the count may be too high but not too low for keys that match their values.
bool keysPass(const OrderedKeys::Keys& keys, const Condition& condition)
{
    if (condition.type == Condition::Type::And) {
        // An And without children passes, as all_of is true for an empty range.
        return std::all_of(condition.children.begin(), condition.children.end(),
                           [&](const Condition& child) { return keysPass(keys, child); });
    }
    const Comparison& c = condition.comparison;
    const auto number = [&](const StoredKey& key) {
        return key.isInteger() && key.integerValue() == c.value.toLongLong();
    };
    const auto text = [&](const StoredKey& key) {
        // The constant is folded whatever caseInsensitive says, because the key has lost its
        // letter case. A case-sensitive comparison can therefore pass rows that differ from the
        // constant only in case.
        const QByteArray constant = foldCase(c.value.toString()).toUtf8();
        const QByteArray& bytes = key.bytes();
        // An empty prefix passes everything, while an empty Equal passes only the empty text key,
        // which stands for a blank.
        if (constant.isEmpty())
            return c.kind == Comparison::Kind::Prefix || (key.type() == StoredKey::Type::Text && bytes.isEmpty());
        if (key.type() != StoredKey::Type::Text)
            return false;
        return c.kind == Comparison::Kind::Prefix ? bytes.startsWith(constant) : bytes == constant;
    };
    switch (c.field) {
    case FieldId::N: return number(keys.n);
    case FieldId::NT: return number(keys.nt);
    case FieldId::Ndo: return number(keys.ndo);
    case FieldId::Nko: return number(keys.nko);
    case FieldId::FIO: return text(keys.fio);
    case FieldId::Ul: return text(keys.ul);
    // These fields have no order key to judge by, so the comparison counts as passed.
    case FieldId::Comment:
    case FieldId::Ndd: break;
    }
    return true;
}

}  // namespace

std::size_t OrderedKeys::countPassing(const Condition& condition) const
{
    return std::size_t(std::count_if(rows_.begin(), rows_.end(),
                                     [&](const Keys& keys) { return keysPass(keys, condition); }));
}

OrderedKeys::OrderedKeys(std::vector<Keys> rows) : rows_(std::move(rows)) {}

OrderedKeys::Keys OrderedKeys::keysOf(const Record& record)
{
    if (record.storedKeys) {
        Keys keys = *record.storedKeys;
        keys.id = record.id;
        return keys;
    }
    Keys keys;
    keys.id = record.id;
    keys.n = storedIntegerKey(record[FieldId::N]);
    keys.fio = storedTextKey(record[FieldId::FIO]);
    keys.nt = storedIntegerKey(record[FieldId::NT]);
    keys.ul = storedTextKey(record[FieldId::Ul]);
    keys.ndo = storedIntegerKey(record[FieldId::Ndo]);
    keys.nko = storedIntegerKey(record[FieldId::Nko]);
    return keys;
}

Record OrderedKeys::positionBefore(const Keys& keys)
{
    // Folding a folded key changes nothing, so the key texts stand in for
    // the texts they came from; the keys themselves place the record.
    Record record;
    // Ties are settled by id, so equal keys with an id one lower stand directly before the entry.
    // For id 7 the position is 6: reading strictly after it starts at 7 itself and leaves out a
    // record 6 with the same keys.
    record.id = keys.id - 1;
    // The full keys travel with the record because the values set below lose what a field cannot
    // hold; keysOf and orderKeyValues prefer them to the values.
    auto stored = std::make_shared<Keys>(keys);
    stored->id = record.id;
    record.storedKeys = std::move(stored);
    record[FieldId::N] = integerValue(keys.n);
    record[FieldId::FIO] = textValue(keys.fio);
    record[FieldId::NT] = integerValue(keys.nt);
    record[FieldId::Ul] = textValue(keys.ul);
    record[FieldId::Ndo] = integerValue(keys.ndo);
    record[FieldId::Nko] = integerValue(keys.nko);
    return record;
}

const std::vector<std::uint32_t>& OrderedKeys::sorted(Order order)
{
    const int slot = static_cast<int>(order);
    std::vector<std::uint32_t>& list = sorted_[slot];
    // A separate flag marks the list as built, since an empty list is also the right result for an
    // empty set.
    if (!built_[slot]) {
        list.resize(rows_.size());
        std::iota(list.begin(), list.end(), 0u);
        std::sort(list.begin(), list.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return less(order, rows_[a], rows_[b]); });
        built_[slot] = true;
    }
    return list;
}

std::vector<std::int64_t> OrderedKeys::page(Order order, const Record* from, Direction direction, int limit)
{
    const std::vector<std::uint32_t>& list = sorted(order);
    std::vector<std::int64_t> ids;
    if (limit <= 0)
        return ids;
    const Keys start = from ? keysOf(*from) : Keys{};
    if (direction == Direction::Forward) {
        auto it = list.begin();
        if (from) {
            // upper_bound finds the first entry greater than the start, so the start itself is
            // skipped. With equal keys and ids 3, 5 and 8, going forward from 5 gives 8, and from
            // an absent 6 also 8.
            it = std::upper_bound(list.begin(), list.end(), start,
                                  [&](const Keys& key, std::uint32_t row) { return less(order, key, rows_[row]); });
        }
        for (; it != list.end() && int(ids.size()) < limit; ++it)
            ids.push_back(rows_[*it].id);
    } else {
        auto it = list.end();
        if (from) {
            // lower_bound stops at the start or where it would stand, and the loop steps back
            // before it reads. From 5 among ids 3, 5 and 8 this gives 3, so the start is left out
            // here too.
            it = std::lower_bound(list.begin(), list.end(), start,
                                  [&](std::uint32_t row, const Keys& key) { return less(order, rows_[row], key); });
        }
        while (it != list.begin() && int(ids.size()) < limit) {
            --it;
            ids.push_back(rows_[*it].id);
        }
    }
    return ids;
}

std::size_t OrderedKeys::rank(Order order, const Record& at)
{
    const std::vector<std::uint32_t>& list = sorted(order);
    const Keys key = keysOf(at);
    // The record need not be in the set: the result is then the place where it would be inserted,
    // up to size() when it sorts after every entry.
    const auto it = std::lower_bound(list.begin(), list.end(), key,
                                     [&](std::uint32_t row, const Keys& k) { return less(order, rows_[row], k); });
    return std::size_t(it - list.begin());
}

std::optional<OrderedKeys::Keys> OrderedKeys::at(Order order, double fraction)
{
    const std::vector<std::uint32_t>& list = sorted(order);
    if (list.empty())
        return std::nullopt;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // The fraction spans the gaps between entries, so 1.0 meets the last one. With five entries
    // 0.3 gives 1.2, rounded to index 1, and 0.5 gives index 2.
    const auto index = std::size_t(std::lround(clamped * double(list.size() - 1)));
    return rows_[list[std::min(index, list.size() - 1)]];
}

double OrderedKeys::fractionOf(Order order, const Record& at)
{
    // With one entry or none there is no span to divide by, and size() - 1 would wrap round for an
    // empty set.
    if (size() <= 1)
        return 0.0;
    // rank can equal size(): a record after all five entries gives 5 / 4, which the clamp brings
    // back to 1.
    return std::clamp(double(rank(order, at)) / double(size() - 1), 0.0, 1.0);
}

std::optional<Record> recordAtFraction(Store& store, const std::function<OrderedKeys&()>& sample, Order order,
                                       double fraction, const Condition* filter)
{
    const auto firstOrLast = [&](Direction direction) -> std::optional<Record> {
        std::vector<Record> rows = store.read(order, nullptr, direction, filter, 1);
        return rows.empty() ? std::nullopt : std::optional<Record>(std::move(rows.front()));
    };
    // Both ends return before sample() is called, so dragging to an end costs a single one-row
    // read.
    if (fraction <= 0.0)
        return firstOrLast(Direction::Forward);
    if (fraction >= 1.0)
        return firstOrLast(Direction::Backward);

    const std::optional<OrderedKeys::Keys> keys = sample().at(order, fraction);
    if (!keys)
        return firstOrLast(Direction::Forward);
    // The sampled entry may have been deleted or may not pass the filter, so the read starts just
    // before it and takes the next record that does pass.
    const Record position = OrderedKeys::positionBefore(*keys);
    std::vector<Record> rows = store.read(order, &position, Direction::Forward, filter, 1);
    if (!rows.empty())
        return std::move(rows.front());
    // Nothing passes from the sampled place onward, so the last passing record is the nearest one
    // left; the result is empty only if that read finds none either.
    return firstOrLast(Direction::Backward);
}

}  // namespace tarvik
