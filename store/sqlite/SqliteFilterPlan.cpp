// Planning the pages of a filter: how many records match decides how its
// pages are read (see SqliteStore::FilterPlan), and the matches are gathered
// from the indexes alone wherever they can decide the filter.
#include "store/sqlite/SqliteStore.h"

#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>

namespace tarvik {
namespace {

constexpr std::size_t kPlansKept = 4;
// Rows a page of a filter not yet planned may look at before it has found a
// match: about what counting the matches through an index costs at 10^6
// records.
constexpr int kWalkBudget = 2048;
// A row read costs about as much as reading this many index entries.
constexpr double kRowReadCost = 15.0;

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

std::vector<std::int64_t> SqliteStore::walkMatches(const std::vector<std::int64_t>& matches, Order order,
                                                   const Record* from, Direction direction,
                                                   const Condition* filter, int limit)
{
    std::vector<std::int64_t> ids;
    for (const SqlQuery& part : sqlText::orderIds(order, from, direction, filter)) {
        SqliteStatement statement = connection_->prepare(part.sql);
        statement.bindAll(part.params);
        while (int(ids.size()) < limit && statement.step()) {
            const std::int64_t id = statement.int64(0);
            if (std::binary_search(matches.begin(), matches.end(), id))
                ids.push_back(id);
        }
        if (int(ids.size()) >= limit)
            break;
    }
    return ids;
}

std::vector<std::int64_t> SqliteStore::matchIds(const Condition& condition, int limit, std::optional<Order> through)
{
    const SqlQuery query = sqlText::matchIds(condition, limit, through);
    SqliteStatement statement = connection_->prepare(query.sql);
    statement.bindAll(query.params);
    std::vector<std::int64_t> ids;
    while (statement.step())
        ids.push_back(statement.int64(0));
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::vector<std::int64_t>> SqliteStore::gatherMatches(const Condition& filter, int limit)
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
        return bounded(matchIds(filter, limit, std::nullopt));
    if (candidates.size() == 1 && comparisonCount(candidates.front().part) == total)
        return bounded(matchIds(filter, limit, candidates.front().order));

    if (candidates.size() > 1) {
        // SQLite cannot tell how much of the table a prefix range covers;
        // a sample of the table can.
        OrderedKeys& sample = sampleOf(nullptr);
        const double rows = double(connection_->queryInt64(sqlText::maxId()));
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
        std::vector<std::int64_t> ids = matchIds(candidate.part, budget, candidate.order);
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
        return bounded(matchIds(filter, limit, candidates.front().order));
    if (covered < total) {
        const SqlQuery test = sqlText::condition(filter);
        const QString sql = sqlText::idSatisfies(test.sql);
        std::erase_if(*matches, [&](std::int64_t id) {
            SqliteStatement statement = connection_->prepare(sql);
            statement.bindInt64(1, id);
            statement.bindAll(test.params, 2);
            return !statement.step();
        });
    }
    return matches;
}

SqliteStore::FilterPlan& SqliteStore::planFor(const Condition& filter)
{
    const std::uint64_t counter = changeCounter();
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

double SqliteStore::tableRows(std::uint64_t counter)
{
    if (tableRows_ == 0 || tableRowsCounter_ != counter) {
        tableRows_ = std::max(1.0, double(connection_->queryInt64(sqlText::maxId())));
        tableRowsCounter_ = counter;
    }
    return tableRows_;
}

std::optional<std::vector<Record>> SqliteStore::readWithinBudget(FilterPlan& plan, Order order, const Record* from,
                                                                 Direction direction, int limit)
{
    // A walk passes about limit / density rows, however large the table,
    // where gathering the matches reads one index entry each, density times
    // its rows: at 10^7 even a street of half a percent is cheaper walked.
    // So each match found earns the walk more rows; it gives up only once
    // the density it has seen says the matches are few enough to gather
    // for less than the walk still to go, about when rows looked exceed
    // matches found times sqrt(rows / limit).
    const int earned = int(std::min(std::sqrt(tableRows(plan.counter) / double(limit)), double(kWalkBudget)));
    walkBudget_ = {0, kWalkBudget};
    return readParts(sqlText::testedPage(order, from, direction, plan.filter), limit, [this, earned] {
        if (walkBudget_.looked > walkBudget_.limit)
            return true;
        // Only a match comes out within the budget.
        walkBudget_.limit += earned;
        return false;
    });
}

void SqliteStore::decide(FilterPlan& plan)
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
            if (std::optional<OrderedKeys::Keys> keys = keysById(id))
                matches.push_back(std::move(*keys));
        }
        plan.few = std::make_unique<OrderedKeys>(std::move(matches));
    }
}

OrderedKeys::Keys SqliteStore::readKeys(const SqliteStatement& statement)
{
    OrderedKeys::Keys keys;
    keys.id = statement.int64(0);
    keys.n = statement.storedKey(1);
    keys.fio = statement.storedKey(2);
    keys.nt = statement.storedKey(3);
    keys.ul = statement.storedKey(4);
    keys.ndo = statement.storedKey(5);
    keys.nko = statement.storedKey(6);
    return keys;
}

std::optional<OrderedKeys::Keys> SqliteStore::keysById(std::int64_t id)
{
    SqliteStatement statement = connection_->prepare(sqlText::keysById());
    statement.bindInt64(1, id);
    if (!statement.step())
        return std::nullopt;
    return readKeys(statement);
}

int SqliteStore::filterDensity(const Condition& filter)
{
    if (sqlText::alwaysTrue(filter))
        return 2;
    FilterPlan& plan = planFor(filter);
    if (plan.kind == FilterPlan::Kind::Unknown)
        decide(plan);
    return static_cast<int>(plan.kind);
}

std::optional<int> SqliteStore::plannedDensity(const Condition& filter)
{
    if (sqlText::alwaysTrue(filter))
        return 2;
    const FilterPlan& plan = planFor(filter);
    if (plan.kind == FilterPlan::Kind::Unknown)
        return std::nullopt;
    return static_cast<int>(plan.kind);
}

}  // namespace tarvik
