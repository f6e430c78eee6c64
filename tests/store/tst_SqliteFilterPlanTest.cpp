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

// A street on every `every`-th record of a larger table, beside the
// fixture's streets, none of which begins as it does.
std::vector<Record> withStreetEvery(std::vector<Record> records, int every)
{
    for (std::size_t i = 0; i < records.size(); i += std::size_t(every))
        records[i][FieldId::Ul] = QStringLiteral("ЯБЛОНЕВАЯ %1").arg(i % 3);
    return records;
}

TEST(SqliteFilterPlan, AWalkFindingItsMatchesAsItGoesReadsOnWithoutPlanning)
{
    // A page of 400 at one match in eight passes some 3200 rows, beyond what
    // a walk may look at before it has found anything; its matches earn it
    // the rest, as a small street's do along the number order of a big town.
    TempStore temp;
    const std::vector<Record> records = withStreetEvery(withIds(fixtureRecords(40000, 3)), 8);
    temp.createWith(records);
    const Condition street = textPrefix(FieldId::Ul, QStringLiteral("ЯБЛ"));
    const std::vector<std::int64_t> expected = idsOf(referenceView(records, Order::Primary, &street));
    ASSERT_EQ(expected.size(), 5000u);

    SqliteStore store(temp.path());
    EXPECT_EQ(idsOf(store.read(Order::Primary, nullptr, Direction::Forward, &street, 400)),
              std::vector<std::int64_t>(expected.begin(), expected.begin() + 400));
    EXPECT_EQ(store.plannedDensity(street), std::nullopt) << "the walk gave up though its matches kept coming";
    EXPECT_EQ(readAll(store, Order::Primary, Direction::Forward, &street, 400), expected);
    EXPECT_EQ(readAll(store, Order::Primary, Direction::Backward, &street, 400), reversed(expected));
    EXPECT_EQ(readAll(store, Order::Primary, Direction::Forward, &street, 20), expected);
}

TEST(SqliteFilterPlan, AWalkFindingTooFewMatchesPlansAndReadsTheSameView)
{
    // One match in four hundred: a page of 20 would pass 8000 rows, more
    // than gathering the hundred matches costs.
    TempStore temp;
    const std::vector<Record> records = withStreetEvery(withIds(fixtureRecords(40000, 3)), 400);
    temp.createWith(records);
    const Condition street = textPrefix(FieldId::Ul, QStringLiteral("ЯБЛ"));
    const std::vector<std::int64_t> expected = idsOf(referenceView(records, Order::Primary, &street));
    ASSERT_EQ(expected.size(), 100u);

    SqliteStore store(temp.path());
    EXPECT_EQ(idsOf(store.read(Order::Primary, nullptr, Direction::Forward, &street, 20)),
              std::vector<std::int64_t>(expected.begin(), expected.begin() + 20));
    EXPECT_NE(store.plannedDensity(street), std::nullopt) << "the walk never gave up";
    for (Order order : kOrders) {
        const std::vector<std::int64_t> view = idsOf(referenceView(records, order, &street));
        EXPECT_EQ(readAll(store, order, Direction::Forward, &street, 20), view) << orderName(order);
        EXPECT_EQ(readAll(store, order, Direction::Backward, &street, 20), reversed(view)) << orderName(order);
    }
}

}  // namespace
}  // namespace tarvik
