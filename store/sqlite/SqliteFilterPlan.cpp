// Reading the pages of a filter as its plan says (FilterPlanner), and what
// the planner reads from the store.
#include "store/sqlite/SqliteStore.h"

#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"

#include <algorithm>

namespace tarvik {

// Reads ids and keys for filtered pages by different routes: an order walked against a known match
// list, or rows tested under a budget that ends a costly search early. walkMatches() finds ids by
// binary search, so its list must be ascending, as matchIds() leaves it; an unsorted list would
// silently lose rows. Plans come from planner_ through planFor(), which hands over changeCounter()
// with the filter so that a plan can be matched to the state of the file.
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

// Erases in place, so the ids that stay keep their order. The id is parameter 1 and the filter's
// values start at 2; an id whose row is gone yields no row and is dropped too.
void SqliteStore::keepPassing(std::vector<std::int64_t>& ids, const Condition& filter)
{
    const SqlQuery test = sqlText::condition(filter);
    const QString sql = sqlText::idSatisfies(test.sql);
    std::erase_if(ids, [&](std::int64_t id) {
        SqliteStatement statement = connection_->prepare(sql);
        statement.bindInt64(1, id);
        statement.bindAll(test.params, 2);
        return !statement.step();
    });
}

std::int64_t SqliteStore::maxId()
{
    return connection_->queryInt64(sqlText::maxId());
}

OrderedKeys& SqliteStore::tableSample()
{
    return sampleOf(nullptr);
}

FilterPlan& SqliteStore::planFor(const Condition& filter)
{
    return planner_.planFor(filter, changeCounter());
}

std::optional<std::vector<Record>> SqliteStore::readWithinBudget(FilterPlan& plan, Order order, const Record* from,
                                                                 Direction direction, int limit)
{
    const int earned = planner_.earnedPerMatch(plan, limit);
    // The budget starts afresh for each page. walkBudget_ is the object the constructor registered
    // with the SQL functions, so the count of rows looked at moves while the statement steps.
    walkBudget_ = {0, FilterPlanner::kWalkBudget};
    // The limit grows with the matches found: after three it is kWalkBudget plus three times
    // `earned`. Once the count passes it, the whole result is nullopt and rows already gathered
    // are dropped.
    return readParts(order, sqlText::testedPage(order, from, direction, plan.filter), limit, [this, earned] {
        if (walkBudget_.looked > walkBudget_.limit)
            return true;
        // Only a match comes out within the budget.
        walkBudget_.limit += earned;
        return false;
    });
}

// The column numbers are a contract with the query: id, N, FIO, NT, Ul, Ndo, Nko. Ul comes before
// Ndo and Nko here, unlike in the history's field list.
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

// May cost a full decision: an undecided plan is settled here before its kind is returned as a
// number.
int SqliteStore::filterDensity(const Condition& filter)
{
    if (sqlText::alwaysTrue(filter))
        return 2;
    FilterPlan& plan = planFor(filter);
    if (plan.kind == FilterPlan::Kind::Unknown)
        planner_.decide(plan);
    return static_cast<int>(plan.kind);
}

// The cheap counterpart of filterDensity(): an undecided plan gives nullopt and is left undecided.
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
