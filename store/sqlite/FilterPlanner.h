#pragma once

#include "store/Condition.h"
#include "store/Order.h"
#include "store/OrderedKeys.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvik {

// How the pages of one filter are read. Until something is known, a page
// walks the order's index testing the filter for a bounded number of rows, a
// bound that each match found raises; when that runs out first, the matches
// are counted through the filter's own indexes, and how many there are
// decides for good:
//  - few: their keys are held and sorted in memory, pages come from there;
//  - some: their ids are held, and a page walks the order's index (ids only,
//    no row read) keeping the ids that match;
//  - many: a page walks the order's index testing the filter on each row.
struct FilterPlan {
    enum class Kind { Few, Some, Many, Unknown };
    Condition filter;
    std::uint64_t counter = 0;
    Kind kind = Kind::Unknown;
    std::unique_ptr<OrderedKeys> few;
    std::vector<std::int64_t> some;       // sorted
    std::unique_ptr<OrderedKeys> sample;  // of the matches, for positions; built on first use
    // Per order, where the view's first and last records stand in the
    // table's own sample (see SqliteStore::positionBySpread); read on first use.
    std::array<std::optional<std::pair<double, double>>, 4> spans;
};

// Plans the pages of the filters of one SQLite store (FilterPlan): keeps the
// plans of the last few filters until the data changes, and decides a plan
// from how many records match, gathering the matches from the indexes alone
// wherever they can decide the filter.
class FilterPlanner {
public:
    // What the planner reads from the store.
    class Source {
    public:
        virtual ~Source() = default;
        // The highest row id: about how many rows the table holds.
        virtual std::int64_t maxId() = 0;
        // Keys of records spread evenly over the table, to judge how much of
        // it a part of a filter covers.
        virtual OrderedKeys& tableSample() = 0;
        // The ids of up to `limit` records passing `condition`, sorted,
        // found through the index of `through` when given.
        virtual std::vector<std::int64_t> matchIds(const Condition& condition, int limit,
                                                   std::optional<Order> through) = 0;
        // Leaves in `ids` only those of records passing `filter`.
        virtual void keepPassing(std::vector<std::int64_t>& ids, const Condition& filter) = 0;
        // The order keys of record `id`; none when it is gone.
        virtual std::optional<OrderedKeys::Keys> keysById(std::int64_t id) = 0;
    };

    // Rows a page of a filter not yet planned may look at before it has
    // found a match: about what counting the matches through an index costs
    // at 10^6 records.
    static constexpr int kWalkBudget = 2048;
    // A row read costs about as much as reading this many index entries.
    static constexpr double kRowReadCost = 15.0;
    static constexpr std::size_t kPlansKept = 4;

    explicit FilterPlanner(Source& source);

    // The plan of `filter` at the store's change `counter`: the one made
    // before when nothing has changed since, else a new one not yet decided.
    FilterPlan& planFor(const Condition& filter, std::uint64_t counter);
    // Chooses how `plan`'s pages are read from how many records match.
    void decide(FilterPlan& plan);
    // How many more rows each match found earns a walk reading pages of
    // `limit` records for `plan` (see SqliteStore::readWithinBudget).
    int earnedPerMatch(const FilterPlan& plan, int limit);
    // How many rows the table holds, as max(id) tells, at change `counter`:
    // read once for every plan made meanwhile.
    double tableRows(std::uint64_t counter);
    // The ids of the records passing `filter`, sorted; none when there are
    // `limit` or more.
    std::optional<std::vector<std::int64_t>> gatherMatches(const Condition& filter, int limit);

private:
    Source& source_;  // not owned: the store that owns this planner
    std::vector<std::unique_ptr<FilterPlan>> plans_;  // most recent first
    double tableRows_ = 0;
    std::uint64_t tableRowsCounter_ = 0;
};

}  // namespace tarvik
