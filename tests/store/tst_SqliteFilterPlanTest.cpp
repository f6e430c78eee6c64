// The file store's ways of reading a filtered page: planned first, pages come
// from the plan chosen by the count of matches; not planned, they come from
// walks within a budget until one runs out, which makes the plan in the
// middle of reading. Each way must read what the naive view holds.
#include "store/sqlite/SqliteStore.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvik {
namespace {

using namespace storetest;

TEST(SqliteFilterPlan, EveryWayOfReadingAFilteredPageMatchesTheNaiveView)
{
    TempStore temp;
    const std::vector<Record> records = withIds(fixtureRecords(3000, 11));
    temp.createWith(records);
    std::set<int> densities;
    for (bool planFirst : {true, false})
    for (const Condition& filter : readingFilters()) {
        SqliteStore store(temp.path());
        if (planFirst)
            densities.insert(store.filterDensity(filter));
        for (Order order : kOrders) {
            const std::string what = std::string(orderName(order)) + " " + describe(filter) +
                                     (planFirst ? " density " + std::to_string(store.filterDensity(filter))
                                                : std::string(" walked first"));
            expectFilteredReads(store, records, order, filter, what);
        }
    }
    EXPECT_EQ(densities, (std::set<int>{0, 1, 2})) << "the filters no longer reach every way of reading";
}

}  // namespace
}  // namespace tarvik
