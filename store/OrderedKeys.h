#pragma once

#include "store/Condition.h"
#include "store/Order.h"
#include "store/Record.h"
#include "store/Store.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tarvik {

// The order keys of every record in a small set (the matches of a sparse
// filter, or a sample of the table), sortable in each order in memory the way
// the store's indexes sort: as StoredKey orders the stored values, which are
// integers with blanks lowest and folded texts (compared as bytes) for every
// record this program wrote; ties by id.
class OrderedKeys {
public:
    using Keys = StoredKeys;

    explicit OrderedKeys(std::vector<Keys> rows);

    // The keys of `record` as the store keeps them (its stored keys when it
    // was read from the store).
    static Keys keysOf(const Record& record);
    // A record holding just these keys, usable as a read position: it stands
    // just before the record the keys came from.
    static Record positionBefore(const Keys& keys);

    std::size_t size() const { return rows_.size(); }

    // Ids of up to `limit` entries strictly after (Forward) or before
    // (Backward) `from` in `order`, nearest first; a null `from` starts at
    // the first (last) entry.
    std::vector<std::int64_t> page(Order order, const Record* from, Direction direction, int limit);

    // How many entries pass `condition`, judged by their keys alone: text
    // comparisons as if they ignored letter case, comparisons of fields
    // without a key as passing. An upper bound for choosing plans.
    std::size_t countPassing(const Condition& condition) const;

    // How many entries stand strictly before `at` in `order`.
    std::size_t rank(Order order, const Record& at);
    // The entry at `fraction` (0 to 1) of `order`; none when empty.
    std::optional<Keys> at(Order order, double fraction);
    // Where `at` stands in `order` as a fraction (0 to 1) of the entries.
    double fractionOf(Order order, const Record& at);

private:
    const std::vector<std::uint32_t>& sorted(Order order);

    std::vector<Keys> rows_;
    std::array<std::vector<std::uint32_t>, 4> sorted_;  // per order, built on first use
    std::array<bool, 4> built_{};
};

// The record of `store` at about `fraction` of `order` among those passing
// `filter`, for a dragged scroll bar thumb: the ends read exactly, a point
// between them found from the entry of the view's `sample` (taken only
// then) at that fraction.
std::optional<Record> recordAtFraction(Store& store, const std::function<OrderedKeys&()>& sample, Order order,
                                       double fraction, const Condition* filter);

}  // namespace tarvik
