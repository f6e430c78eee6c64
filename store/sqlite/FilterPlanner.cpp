// Planning the pages of a filter: how many records match decides how its
// pages are read, and the matches are gathered from the indexes alone
// wherever they can decide the filter.
#include "store/sqlite/FilterPlanner.h"

#include "store/sqlite/SqlText.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>

namespace tarvik {
namespace {

std::size_t comparisonCount(const Condition& condition)
{
    if (condition.type == Condition::Type::Compare)
        return 1;
    std::size_t count = 0;
    for (const Condition& child : condition.children)
        count += comparisonCount(child);
    return count;
}

}  // namespace

FilterPlanner::FilterPlanner(Source& source)
    : source_(source)
{
}

FilterPlan& FilterPlanner::planFor(const Condition& filter, std::uint64_t counter)
{
    std::erase_if(plans_, [counter](const std::unique_ptr<FilterPlan>& plan) { return plan->counter != counter; });
    const auto found = std::find_if(plans_.begin(), plans_.end(),
                                    [&](const std::unique_ptr<FilterPlan>& plan) { return plan->filter == filter; });
    if (found != plans_.end()) {
        std::rotate(plans_.begin(), found, found + 1);
        return *plans_.front();
    }

    auto plan = std::make_unique<FilterPlan>();
    plan->filter = filter;
    plan->counter = counter;
    plans_.insert(plans_.begin(), std::move(plan));
    if (plans_.size() > kPlansKept)
        plans_.pop_back();
    return *plans_.front();
}

double FilterPlanner::tableRows(std::uint64_t counter)
{
    if (tableRows_ == 0 || tableRowsCounter_ != counter) {
        tableRows_ = std::max(1.0, double(source_.maxId()));
        tableRowsCounter_ = counter;
    }
    return tableRows_;
}

int FilterPlanner::earnedPerMatch(const FilterPlan& plan, int limit)
{
    // A walk passes about limit / density rows, however large the table,
    // where gathering the matches reads one index entry each, density times
    // its rows: at 10^7 even a street of half a percent is cheaper walked.
    // So each match found earns the walk more rows; it gives up only once
    // the density it has seen says the matches are few enough to gather
    // for less than the walk still to go, about when rows looked exceed
    // matches found times sqrt(rows / limit).
    return int(std::min(std::sqrt(tableRows(plan.counter) / double(limit)), double(kWalkBudget)));
}

void FilterPlanner::decide(FilterPlan& plan)
{
    // A page of a filter with m matches among n rows walks about
    // page * n / m index entries (each with a row read when the index
    // cannot decide the filter). Holding the matches costs a row read each
    // when their keys are kept, an index entry each when only ids are, so
    // the costs meet near 2 sqrt(n) and 20 sqrt(n) matches.
    const double rows = tableRows(plan.counter);
    const int fewLimit = std::max(256, int(2.0 * std::sqrt(rows)));
    const int someLimit = std::max(4 * fewLimit, int(20.0 * std::sqrt(rows)));

    std::optional<std::vector<std::int64_t>> ids = gatherMatches(plan.filter.essential(), someLimit);
    if (!ids) {
        plan.kind = FilterPlan::Kind::Many;
    } else if (int(ids->size()) >= fewLimit) {
        plan.kind = FilterPlan::Kind::Some;
        plan.some = std::move(*ids);
    } else {
        plan.kind = FilterPlan::Kind::Few;
        std::vector<OrderedKeys::Keys> matches;
        matches.reserve(ids->size());
        for (std::int64_t id : *ids) {
            if (std::optional<OrderedKeys::Keys> keys = source_.keysById(id))
                matches.push_back(std::move(*keys));
        }
        plan.few = std::make_unique<OrderedKeys>(std::move(matches));
    }
}

std::optional<std::vector<std::int64_t>> FilterPlanner::gatherMatches(const Condition& filter, int limit)
{
    const auto bounded = [limit](std::vector<std::int64_t> ids) -> std::optional<std::vector<std::int64_t>> {
        if (int(ids.size()) >= limit)
            return std::nullopt;
        return ids;
    };

    struct Candidate {
        Order order;
        Condition part;
        double entries = 0;  // estimated index entries the part matches
    };
    std::vector<Candidate> candidates;
    for (Order order : {Order::Name, Order::Address, Order::Phone, Order::Primary}) {
        if (std::optional<Condition> part = sqlText::seekPart(order, filter))
            candidates.push_back({order, std::move(*part)});
    }
    const std::size_t total = comparisonCount(filter);
    if (candidates.empty())
        return bounded(source_.matchIds(filter, limit, std::nullopt));
    if (candidates.size() == 1 && comparisonCount(candidates.front().part) == total)
        return bounded(source_.matchIds(filter, limit, candidates.front().order));

    if (candidates.size() > 1) {
        // SQLite cannot tell how much of the table a prefix range covers;
        // a sample of the table can.
        OrderedKeys& sample = source_.tableSample();
        const double rows = double(source_.maxId());
        for (Candidate& candidate : candidates) {
            candidate.entries = (double(sample.countPassing(candidate.part)) + 0.5) /
                                double(std::max<std::size_t>(sample.size(), 1)) * rows;
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.entries < b.entries; });
    }

    // Each part is decided inside its own index; the ids of the parts are
    // intersected, narrowest first, while reading another index costs less
    // than reading the rows of the matches so far. A part too broad to start
    // with may still be worth reading once another has narrowed the matches.
    std::optional<std::vector<std::int64_t>> matches;
    std::size_t covered = 0;
    std::deque<const Candidate*> queue;
    std::vector<const Candidate*> broad;
    for (const Candidate& candidate : candidates)
        queue.push_back(&candidate);
    while (!queue.empty()) {
        const Candidate& candidate = *queue.front();
        queue.pop_front();
        const int budget = matches ? int(double(matches->size()) * kRowReadCost) : limit;
        if (matches && double(budget) < candidate.entries)
            continue;
        std::vector<std::int64_t> ids = source_.matchIds(candidate.part, budget, candidate.order);
        if (int(ids.size()) >= budget) {
            if (!matches)
                broad.push_back(&candidate);
            continue;
        }
        if (matches) {
            std::vector<std::int64_t> both;
            std::set_intersection(matches->begin(), matches->end(), ids.begin(), ids.end(), std::back_inserter(both));
            ids = std::move(both);
        } else {
            queue.insert(queue.end(), broad.begin(), broad.end());
            broad.clear();
        }
        matches = std::move(ids);
        covered += comparisonCount(candidate.part);
    }
    if (!matches)  // every part is broad: test the whole filter along the narrowest
        return bounded(source_.matchIds(filter, limit, candidates.front().order));
    if (covered < total)
        source_.keepPassing(*matches, filter);
    return matches;
}

}  // namespace tarvik
