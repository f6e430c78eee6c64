// Keyset reads in every order, with and without filters, against a naive
// filter-and-sort of the same records.
#include "errors/Error.h"
#include "store/sqlite/SqliteStore.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvik {
namespace {

using namespace storetest;

// Reads the whole view page by page from one end.
std::vector<std::int64_t> readAll(Store& store, Order order, Direction direction, const Condition* filter, int page)
{
    std::vector<std::int64_t> ids;
    std::optional<Record> from;
    for (;;) {
        const std::vector<Record> rows = store.read(order, from ? &*from : nullptr, direction, filter, page);
        for (const Record& r : rows)
            ids.push_back(r.id);
        if (int(rows.size()) < page)
            return ids;
        from = rows.back();
    }
}

std::vector<std::int64_t> reversed(std::vector<std::int64_t> ids)
{
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// The ids of the view that come strictly after (before) `from` in `order`,
// nearest first, `limit` at most.
std::vector<std::int64_t> referenceNext(const std::vector<Record>& view, Order order, const Record& from,
                                        Direction direction, int limit)
{
    std::vector<std::int64_t> ids;
    const auto key = referenceKey(order, from);
    if (direction == Direction::Forward) {
        for (const Record& r : view) {
            if (referenceKey(order, r) > key && int(ids.size()) < limit)
                ids.push_back(r.id);
        }
    } else {
        for (auto it = view.rbegin(); it != view.rend(); ++it) {
            if (referenceKey(order, *it) < key && int(ids.size()) < limit)
                ids.push_back(it->id);
        }
    }
    return ids;
}

class StoreRead : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        small_ = new TempStore;
        smallRecords_ = withIds(fixtureRecords(60));
        small_->createWith(smallRecords_);
        large_ = new TempStore;
        largeRecords_ = withIds(fixtureRecords(3000, 11));
        large_->createWith(largeRecords_);
    }
    static void TearDownTestSuite()
    {
        delete small_;
        delete large_;
    }

    // Filters over the large fixture that between them reach every way of
    // reading a filtered page (few, some and many matches).
    static std::vector<Condition> filters()
    {
        return {
            textPrefix(FieldId::FIO, QStringLiteral("ИВАНОВ")),
            textPrefix(FieldId::FIO, QStringLiteral("иванов"), true),
            textPrefix(FieldId::FIO, QStringLiteral("Ё"), true),
            textPrefix(FieldId::FIO, QStringLiteral("O'")),
            textPrefix(FieldId::FIO, QStringLiteral("A_")),
            textPrefix(FieldId::FIO, QStringLiteral("100%")),
            textPrefix(FieldId::FIO, QStringLiteral("'); DROP")),
            textPrefix(FieldId::FIO, QStringLiteral("АБ*")),
            textEquals(FieldId::FIO, QStringLiteral("*")),
            textEquals(FieldId::FIO, QStringLiteral("smith"), true),
            textPrefix(FieldId::FIO, QStringLiteral("НИКОГО")),
            textPrefix(FieldId::FIO, QString(), true),
            textEquals(FieldId::Ul, QString()),
            textPrefix(FieldId::Ul, QStringLiteral("л"), true),
            textPrefix(FieldId::Ul, QStringLiteral("ЛЕ")),
            numberEquals(FieldId::Ndo, 3),
            numberEquals(FieldId::Ndo, 500),
            numberEquals(FieldId::NT, -3),
            Condition::all({textPrefix(FieldId::Ul, QStringLiteral("МИРА")), numberEquals(FieldId::Ndo, 7)}),
            Condition::all({textPrefix(FieldId::FIO, QStringLiteral("И"), true),
                            Condition::all({numberEquals(FieldId::Nko, 2)})}),
            textPrefix(FieldId::Comment, QStringLiteral("ПРИМЕЧАНИЕ"), true),
            // Parts that different indexes decide, met by intersection.
            Condition::all({textPrefix(FieldId::FIO, QStringLiteral("ИВ"), true), numberEquals(FieldId::Ndo, 3)}),
            Condition::all({textPrefix(FieldId::FIO, QStringLiteral("O'")), numberEquals(FieldId::NT, 5)}),
            Condition::all({numberEquals(FieldId::Ndo, 3), textPrefix(FieldId::FIO, QStringLiteral("И"), true),
                            textPrefix(FieldId::Comment, QStringLiteral("примечание"), true)}),
            Condition::all({textPrefix(FieldId::Ul, QStringLiteral("Л"), true), numberEquals(FieldId::N, 2919)}),
            Condition::all({textPrefix(FieldId::Ul, QStringLiteral("Л"), true), textPrefix(FieldId::FIO, QString(), true)}),
        };
    }

    static TempStore* small_;
    static TempStore* large_;
    static std::vector<Record> smallRecords_;
    static std::vector<Record> largeRecords_;
};

TempStore* StoreRead::small_ = nullptr;
TempStore* StoreRead::large_ = nullptr;
std::vector<Record> StoreRead::smallRecords_;
std::vector<Record> StoreRead::largeRecords_;

TEST_F(StoreRead, ReadsEveryOrderWholeInBothDirectionsBlanksFirstTiesById)
{
    auto store = small_->open();
    EXPECT_EQ(store->count(), 60);
    for (Order order : kOrders) {
        const std::vector<std::int64_t> expected = idsOf(referenceView(smallRecords_, order, nullptr));
        for (int page : {1, 7, 100}) {
            EXPECT_EQ(readAll(*store, order, Direction::Forward, nullptr, page), expected) << orderName(order);
            EXPECT_EQ(readAll(*store, order, Direction::Backward, nullptr, page), reversed(expected))
                << orderName(order);
        }
    }
}

TEST_F(StoreRead, ReadsNeighboursOfEveryRecordAndOfPositionsBetweenRecords)
{
    auto store = small_->open();
    for (Order order : kOrders) {
        const std::vector<Record> view = referenceView(smallRecords_, order, nullptr);
        for (const Record& stored : smallRecords_) {
            // The record itself, and positions just before and after it
            // among its ties (ids no record has).
            for (std::int64_t id : {stored.id, std::int64_t(0), std::int64_t(1000000)}) {
                Record from = stored;
                from.id = id;
                for (Direction direction : {Direction::Forward, Direction::Backward}) {
                    const std::vector<Record> rows = store->read(order, &from, direction, nullptr, 3);
                    EXPECT_EQ(idsOf(rows), referenceNext(view, order, from, direction, 3))
                        << orderName(order) << " from id " << stored.id << "/" << id;
                }
            }
        }
    }
}

TEST_F(StoreRead, ReadsFullRecordsAsStored)
{
    auto store = small_->open();
    for (const Record& expected : smallRecords_)
        EXPECT_EQ(store->readById(expected.id), expected) << expected.id;
    EXPECT_EQ(store->readById(61), std::nullopt);
    EXPECT_TRUE(store->read(Order::Name, nullptr, Direction::Forward, nullptr, 0).empty());
}

// Planned first, pages come from the plan chosen by the count of matches;
// not planned, they come from walks within a budget until one runs out,
// which makes the plan in the middle of reading.
TEST_F(StoreRead, FilteredPagesMatchTheNaiveViewInEveryOrderAndDensity)
{
    std::set<int> densities;
    for (bool planFirst : {true, false})
    for (const Condition& filter : filters()) {
        SqliteStore store(large_->path());
        if (planFirst)
            densities.insert(store.filterDensity(filter));
        for (Order order : kOrders) {
            const std::vector<Record> view = referenceView(largeRecords_, order, &filter);
            const std::vector<std::int64_t> expected = idsOf(view);
            const std::string what = std::string(orderName(order)) + " " + describe(filter) +
                                     (planFirst ? " density " + std::to_string(store.filterDensity(filter))
                                                : std::string(" walked first"));
            EXPECT_EQ(readAll(store, order, Direction::Forward, &filter, 17), expected) << what;
            EXPECT_EQ(readAll(store, order, Direction::Backward, &filter, 17), reversed(expected)) << what;
            // From records in and out of the view.
            for (std::size_t i = 0; i < largeRecords_.size(); i += 97) {
                const Record& from = largeRecords_[i];
                for (Direction direction : {Direction::Forward, Direction::Backward}) {
                    EXPECT_EQ(idsOf(store.read(order, &from, direction, &filter, 5)),
                              referenceNext(view, order, from, direction, 5))
                        << what << " from id " << from.id;
                }
            }
        }
    }
    EXPECT_EQ(densities, (std::set<int>{0, 1, 2})) << "the filters no longer reach every way of reading";
}

TEST_F(StoreRead, FindsTheFirstMatchInTheOrderAskedWithinTheFilter)
{
    auto store = large_->open();
    const std::vector<Condition> matches = {
        textPrefix(FieldId::FIO, QStringLiteral("ивАнов"), true),
        textPrefix(FieldId::FIO, QStringLiteral("O'"), true),
        numberEquals(FieldId::NT, 12),
        numberEquals(FieldId::NT, 1000),
        numberEquals(FieldId::N, largeRecords_[1234][FieldId::N].toInt()),
        Condition::all({textPrefix(FieldId::Ul, QStringLiteral("ле"), true), numberEquals(FieldId::Ndo, 4)}),
    };
    const std::vector<std::optional<Condition>> filters = {
        std::nullopt, numberEquals(FieldId::Ndo, 3), textPrefix(FieldId::Ul, QStringLiteral("МИРА"))};
    for (const Condition& match : matches) {
        for (const std::optional<Condition>& filter : filters) {
            for (Order order : kOrders) {
                Condition both = Condition::all({match});
                if (filter)
                    both.children.push_back(*filter);
                const std::vector<Record> view = referenceView(largeRecords_, order, &both);
                const std::optional<Record> found = store->findFirst(order, match, filter ? &*filter : nullptr);
                if (view.empty())
                    EXPECT_EQ(found, std::nullopt) << orderName(order);
                else
                    EXPECT_EQ(found, view.front()) << orderName(order) << " " << describe(both);
            }
        }
    }
}

TEST_F(StoreRead, TellsWhetherAStoredRecordPassesAFilter)
{
    auto store = large_->open();
    for (const Condition& filter : filters()) {
        for (std::size_t i = 0; i < largeRecords_.size(); i += 13)
            EXPECT_EQ(store->passes(largeRecords_[i].id, filter), filter.test(largeRecords_[i])) << i;
    }
    EXPECT_FALSE(store->passes(999999, Condition{}));
}

TEST_F(StoreRead, EstimatesPositionsThatGrowAlongTheViewAndFindsRecordsNearThem)
{
    SqliteStore store(large_->path());
    std::vector<std::optional<Condition>> cases = {std::nullopt};
    for (const Condition& filter : filters())
        cases.push_back(filter);
    for (const std::optional<Condition>& filter : cases) {
        const Condition* f = filter ? &*filter : nullptr;
        for (Order order : kOrders) {
            const std::vector<Record> view = referenceView(largeRecords_, order, f);
            if (view.empty()) {
                EXPECT_EQ(store.recordNear(order, 0.5, f), std::nullopt);
                continue;
            }
            double previous = 0.0;
            for (const Record& r : view) {
                const double position = store.estimatePosition(order, r, f);
                EXPECT_GE(position, previous);
                EXPECT_LE(position, 1.0);
                previous = position;
            }
            EXPECT_EQ(store.estimatePosition(order, view.front(), f), 0.0);
            EXPECT_EQ(store.recordNear(order, 0.0, f), view.front());
            EXPECT_EQ(store.recordNear(order, 1.0, f), view.back());
            const std::optional<Record> middle = store.recordNear(order, 0.5, f);
            ASSERT_TRUE(middle);
            EXPECT_TRUE(!f || f->test(*middle));
            if (view.size() > 200) {
                // An estimate, but not a wild one.
                EXPECT_NEAR(store.estimatePosition(order, *middle, f), 0.5, 0.15) << orderName(order);
            }
        }
    }
}

}  // namespace
}  // namespace tarvik
