// Keyset reads in every order, with and without filters, against a naive
// filter-and-sort of the same records, on both engines.
#include "support/EngineStore.h"
#include "StoreFixture.h"
#include "store/OrderKeys.h"

#include <gtest/gtest.h>

#include <map>

namespace tarvik {
namespace {

using namespace storetest;

// Two stores per engine made once for the suite: a small one read whole
// around every record, a large one read through filters.
class StoreRead : public ::testing::TestWithParam<EngineKind> {
protected:
    // Both stores are built for the same engine, so a test moving between small and large stays on
    // one engine.
    struct Stores {
        EngineStore small;
        EngineStore large;
        explicit Stores(EngineKind engine) : small(engine), large(engine) {}
    };

    // Destroys the stores with the suite instead of leaving them to static destruction. The
    // generated records stay, as they tie up nothing outside memory.
    static void TearDownTestSuite() { stores_.clear(); }

    void SetUp() override
    {
        // Stands ahead of the building below, so a test skipped here makes no store.
        SKIP_WITHOUT_SERVER(GetParam());
        // Both record sets are filled together, so an empty small one means neither exists yet.
        // The engines share them and are therefore held to the same expected answers.
        if (smallRecords_.empty()) {
            smallRecords_ = withIds(fixtureRecords(60));
            largeRecords_ = withIds(fixtureRecords(3000, 11));
        }
        // operator[] adds a null pointer for an engine not met before; the reference lets the
        // block below fill that very entry, and later tests find it made.
        std::unique_ptr<Stores>& stores = stores_[GetParam()];
        if (!stores) {
            stores = std::make_unique<Stores>(GetParam());
            stores->small.createWith(smallRecords_);
            stores->large.createWith(largeRecords_);
        }
        // Each test opens its own Store on the shared data. The tests must only read, since a
        // write would part the data from the records used as reference.
        small_ = stores->small.open();
        large_ = stores->large.open();
    }

    static std::map<EngineKind, std::unique_ptr<Stores>> stores_;
    static std::vector<Record> smallRecords_;
    static std::vector<Record> largeRecords_;
    // These go with the fixture object after each test, so they are closed before
    // TearDownTestSuite destroys the stores they were opened on.
    std::unique_ptr<Store> small_;
    std::unique_ptr<Store> large_;
};

std::map<EngineKind, std::unique_ptr<StoreRead::Stores>> StoreRead::stores_;
std::vector<Record> StoreRead::smallRecords_;
std::vector<Record> StoreRead::largeRecords_;

TEST_P(StoreRead, ReadsEveryOrderWholeInBothDirectionsBlanksFirstTiesById)
{
    Store* store = small_.get();
    EXPECT_EQ(store->count(), 60);
    for (Order order : kOrders) {
        const std::vector<std::int64_t> expected = idsOf(referenceView(smallRecords_, order, nullptr));
        // With 60 records, a page of 1 continues after each single record, 7 gives eight full
        // pages and a rest of 4, and 100 takes the whole view at once.
        for (int page : {1, 7, 100}) {
            EXPECT_EQ(readAll(*store, order, Direction::Forward, nullptr, page), expected) << orderName(order);
            // Backward must be the exact mirror, so records with equal keys come by descending id
            // too.
            EXPECT_EQ(readAll(*store, order, Direction::Backward, nullptr, page), reversed(expected))
                << orderName(order);
        }
    }
}

TEST_P(StoreRead, LongPagesFromARecordReadOnWhereTheLastEnded)
{
    // A walk reading ahead asks for pages longer than a window's, which a
    // store may read differently; many keys are tied and blank here.
    for (Order order : kOrders) {
        const std::vector<std::int64_t> expected = idsOf(referenceView(largeRecords_, order, nullptr));
        // Neither size divides 3000: 65 leaves a last page of 10 after 46 full ones, 256 a last
        // page of 184 after 11.
        for (int page : {65, 256}) {
            EXPECT_EQ(readAll(*large_, order, Direction::Forward, nullptr, page), expected)
                << orderName(order) << ", pages of " << page;
            EXPECT_EQ(readAll(*large_, order, Direction::Backward, nullptr, page), reversed(expected))
                << orderName(order) << ", pages of " << page;
        }
    }
}

TEST_P(StoreRead, ReadsNeighboursOfEveryRecordAndOfPositionsBetweenRecords)
{
    Store* store = small_.get();
    for (Order order : kOrders) {
        const std::vector<Record> view = referenceView(smallRecords_, order, nullptr);
        for (const Record& stored : smallRecords_) {
            // The record itself, and positions just before and after it
            // among its ties (ids no record has).
            for (std::int64_t id : {stored.id, std::int64_t(0), std::int64_t(1000000)}) {
                // Only the id changes, so the position keeps its keys and moves among its ties
                // alone. Forward from id 0 the record and its ties are still ahead; forward from
                // 1000000 they are already passed.
                Record from = stored;
                from.id = id;
                for (Direction direction : {Direction::Forward, Direction::Backward}) {
                    // Near an end of the view fewer than 3 rows remain, and the reference is cut
                    // short in the same way.
                    const std::vector<Record> rows = store->read(order, &from, direction, nullptr, 3);
                    EXPECT_EQ(idsOf(rows), referenceNext(view, order, from, direction, 3))
                        << orderName(order) << " from id " << stored.id << "/" << id;
                }
            }
        }
    }
}

// Both sides of a record at once, a side left out, and the view's ends:
// the same records as a read each way, with and without a filter.
TEST_P(StoreRead, ReadsBothSidesOfARecordAsTwoReadsWould)
{
    const Condition street = textPrefix(FieldId::Ul, QStringLiteral("Ле"), true);
    for (const Condition* filter : {static_cast<const Condition*>(nullptr), &street}) {
        for (Order order : kOrders) {
            const std::vector<Record> view = referenceView(smallRecords_, order, filter);
            for (const Record& from : {view.front(), view[view.size() / 2], view.back()}) {
                for (const auto& [before, after] : {std::pair{9, 10}, std::pair{0, 19}, std::pair{19, 0}}) {
                    const Store::Around around = small_->readAround(order, from, filter, before, after);
                    EXPECT_EQ(idsOf(around.before), referenceNext(view, order, from, Direction::Backward, before))
                        << orderName(order) << " before id " << from.id;
                    EXPECT_EQ(idsOf(around.after), referenceNext(view, order, from, Direction::Forward, after))
                        << orderName(order) << " after id " << from.id;
                }
            }
        }
    }
}

TEST_P(StoreRead, ReadsFullRecordsAsStored)
{
    Store* store = small_.get();
    for (const Record& expected : smallRecords_)
        EXPECT_EQ(store->readById(expected.id), expected) << expected.id;
    // One past the last id of the 60 records: a missing record is an empty optional, not an error.
    // Likewise, a page of 0 below is empty though the store has rows.
    EXPECT_EQ(store->readById(61), std::nullopt);
    EXPECT_TRUE(store->read(Order::Name, nullptr, Direction::Forward, nullptr, 0).empty());
}

TEST_P(StoreRead, FilteredPagesMatchTheNaiveViewInEveryOrder)
{
    for (const Condition& filter : readingFilters()) {
        for (Order order : kOrders)
            expectFilteredReads(*large_, largeRecords_, order, filter, std::string(orderName(order)) + " " + describe(filter));
    }
}

TEST_P(StoreRead, FindsTheFirstMatchInTheOrderAskedWithinTheFilter)
{
    Store* store = large_.get();
    // Prefixes are given in mixed case and matched without regard to it. The N value is taken from
    // a real record, so without a filter that search has at least one answer.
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
                // The store gets match and filter separately, while the reference joins them with
                // AND. The answer must be the first record of the joined view, or nothing when
                // that view is empty.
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

// A lookup's window in one go: the first match along the order, those after
// it and those before it, as findFirst and the two reads give them; none
// where the match is not one comparison of the order's first field, or
// nothing from its least key on satisfies it.
TEST_P(StoreRead, ReadsALookupsWindowAroundTheFirstMatchInOneGo)
{
    Store* store = large_.get();
    const std::string longName = std::string(35, 'A') + "Z";  // beyond a server's name key
    const struct {
        Order order;
        Condition match;
    } cases[] = {
        {Order::Name, textPrefix(FieldId::FIO, QStringLiteral("ивАнов"), true)},
        {Order::Name, textPrefix(FieldId::FIO, QStringLiteral("O'"), true)},
        {Order::Name, textEquals(FieldId::FIO, QStringLiteral("иванов и.и."), true)},
        {Order::Name, textPrefix(FieldId::FIO, QString::fromStdString(longName), true)},
        {Order::Name, textPrefix(FieldId::FIO, QStringLiteral("ЯЯЯ"), true)},
        {Order::Phone, numberEquals(FieldId::NT, 12)},
        {Order::Phone, numberEquals(FieldId::NT, 1000)},
        {Order::Primary, numberEquals(FieldId::N, largeRecords_[1234][FieldId::N].toInt())},
        {Order::Address, textPrefix(FieldId::Ul, QStringLiteral("ле"), true)},
        {Order::Address, Condition::all({textPrefix(FieldId::Ul, QStringLiteral("ле"), true),
                                         numberEquals(FieldId::Ndo, 4)})},
        {Order::Phone, textPrefix(FieldId::FIO, QStringLiteral("ив"), true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(orderName(c.order)) + " " + describe(c.match));
        const std::optional<Store::Around> around = store->readAroundMatch(c.order, c.match, 9, 11);
        const std::optional<Record> found = store->findFirst(c.order, c.match, nullptr);
        const bool oneComparisonOfTheFirstField =
            c.match.children.size() == 1 && c.match.children.front().comparison.field == leadingField(c.order);
        if (!around) {
            EXPECT_TRUE(!found || !oneComparisonOfTheFirstField || c.match.children.front().comparison.value ==
                                                                        QVariant(QString::fromStdString(longName)))
                << "told nothing, though the first match stands first from its key";
            continue;
        }
        ASSERT_TRUE(found);
        const std::vector<Record> view = referenceView(largeRecords_, c.order, nullptr);
        ASSERT_FALSE(around->after.empty());
        EXPECT_EQ(around->after.front(), *found);
        EXPECT_EQ(idsOf({around->after.begin() + 1, around->after.end()}),
                  referenceNext(view, c.order, *found, Direction::Forward, 10));
        EXPECT_EQ(idsOf(around->before), referenceNext(view, c.order, *found, Direction::Backward, 9));
    }
}

// A server's name key holds the first 30 letters: a longer prefix may pass
// over the first record from its key, which the store then does not claim
// as the match; the file's key holds the whole name.
TEST_P(StoreRead, ALookupsWindowIsNotClaimedWhereTheKeyCannotTellTheMatch)
{
    const QString thirty(30, QChar(0x0410));  // А
    EngineStore engine(GetParam());
    engine.createWith(withIds({TempStore::row(1, thirty + QStringLiteral("Б"), std::nullopt, 1, 1, QStringLiteral("Мира")),
                               TempStore::row(2, thirty + QStringLiteral("В"), std::nullopt, 1, 1, QStringLiteral("Мира")),
                               TempStore::row(3, QStringLiteral("Я"), std::nullopt, 1, 1, QStringLiteral("Мира"))}));
    const std::unique_ptr<Store> store = engine.open();
    const Condition match = textPrefix(FieldId::FIO, thirty + QStringLiteral("в"), true);
    const std::optional<Store::Around> around = store->readAroundMatch(Order::Name, match, 1, 2);
    if (GetParam() == EngineKind::Server) {
        EXPECT_EQ(around, std::nullopt);
    } else {
        ASSERT_TRUE(around);
        EXPECT_EQ(idsOf(around->after), (std::vector<std::int64_t>{2, 3}));
        EXPECT_EQ(idsOf(around->before), (std::vector<std::int64_t>{1}));
    }
    EXPECT_EQ(store->findFirst(Order::Name, match, nullptr)->id, 2);
}

TEST_P(StoreRead, TellsWhetherAStoredRecordPassesAFilter)
{
    Store* store = large_.get();
    for (const Condition& filter : readingFilters()) {
        // A step of 13 samples 231 of the 3000 records per filter, which keeps the
        // one-query-per-record loop short.
        for (std::size_t i = 0; i < largeRecords_.size(); i += 13)
            EXPECT_EQ(store->passes(largeRecords_[i].id, filter), filter.test(largeRecords_[i])) << i;
    }
    // An empty condition accepts any record, so false here can come only from the id being absent.
    EXPECT_FALSE(store->passes(999999, Condition{}));
}

TEST_P(StoreRead, EstimatesPositionsThatGrowAlongTheViewAndFindsRecordsNearThem)
{
    Store& store = *large_;
    // The empty optional is the unfiltered view; it becomes a null filter pointer below.
    std::vector<std::optional<Condition>> cases = {std::nullopt};
    for (const Condition& filter : readingFilters())
        cases.push_back(filter);
    for (const std::optional<Condition>& filter : cases) {
        const Condition* f = filter ? &*filter : nullptr;
        for (Order order : kOrders) {
            const std::vector<Record> view = referenceView(largeRecords_, order, f);
            // Leaves before front() and back(), which need at least one record.
            if (view.empty()) {
                EXPECT_EQ(store.recordNear(order, 0.5, f), std::nullopt);
                continue;
            }
            // Starting at 0.0 also bars a negative first estimate. Equal neighbours are allowed,
            // so records may share a position, but none may step back.
            double previous = 0.0;
            for (const Record& r : view) {
                const double position = store.estimatePosition(order, r, f);
                EXPECT_GE(position, previous);
                EXPECT_LE(position, 1.0);
                previous = position;
            }
            // The ends are exact, not estimated: the first record is at 0.0, and 0.0 and 1.0 lead
            // to the first and last records of the view.
            EXPECT_EQ(store.estimatePosition(order, view.front(), f), 0.0);
            EXPECT_EQ(store.recordNear(order, 0.0, f), view.front());
            EXPECT_EQ(store.recordNear(order, 1.0, f), view.back());
            const std::optional<Record> middle = store.recordNear(order, 0.5, f);
            ASSERT_TRUE(middle);
            EXPECT_TRUE(!f || f->test(*middle));
            // In a short view one record is a large step: among 4 records neighbours lie about a
            // quarter apart, more than the 0.15 allowed. Longer views must bring 0.5 back as 0.35
            // to 0.65.
            if (view.size() > 200) {
                // An estimate, but not a wild one.
                EXPECT_NEAR(store.estimatePosition(order, *middle, f), 0.5, 0.15) << orderName(order);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, StoreRead, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return engineName(test.param); });

}  // namespace
}  // namespace tarvik
