// Next serves records read ahead a page at a time: alone, how often it reads
// and when it reads again; in the table, that a walk still sees every change
// the moment it is made, by this table or another program.
#include "TableTestSupport.h"

#include "directory/ReadAhead.h"

#include <algorithm>
#include <thread>

namespace tarvik::testing {
namespace {

// A view of the ids 1..size read through ReadAhead, noting each read's limit.
struct CountingView {
    int size = 0;
    std::vector<int> limits;

    // The returned function keeps a pointer to this view and its own copy of id, so the view must
    // outlive it. It gives the records following id, at most limit of them, and fewer or none once
    // size is reached.
    ReadAhead::ReadAfter after(std::int64_t id)
    {
        return [this, id](int limit) {
            limits.push_back(limit);
            std::vector<Record> rows;
            for (std::int64_t next = id + 1; next <= size && int(rows.size()) < limit; ++next) {
                Record r;
                r.id = next;
                rows.push_back(r);
            }
            return rows;
        };
    }
};

// A clock that moves only when told.
struct StillClock {
    ReadAhead::Clock::time_point now{};
    // Reads now through the pointer at the time of each call, so moving the clock later affects a
    // ReadAhead already built. The clock must outlive that object.
    std::function<ReadAhead::Clock::time_point()> reader()
    {
        return [this] { return now; };
    }
};

TEST(ReadAhead, PagesGrowAlongAWalkAndTheEndIsReadOnce)
{
    struct Case {
        int size;
        std::vector<int> limits;
    };
    // Pages double from 8 up to 256, and a page shorter than its limit marks the end. Five records
    // come short in the first page, but 8 fill it exactly, so a second read of 16 is needed to
    // learn that nothing follows. For 100, the first three pages bring 56 and the read of 64
    // returns 44. For 1000, three reads of 256 follow the first 248, the last returning 240.
    const Case cases[] = {
        {0, {8}},
        {5, {8}},
        {8, {8, 16}},
        {100, {8, 16, 32, 64}},
        {300, {8, 16, 32, 64, 128, 256}},
        {1000, {8, 16, 32, 64, 128, 256, 256, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CountingView view{c.size, {}};
        StillClock clock;
        ReadAhead ahead(clock.reader());
        int asked = 0;
        // The value stays at 7, standing for a store nobody changes; asked counts how often
        // ReadAhead inquires.
        const auto counter = [&asked] {
            ++asked;
            return std::uint64_t(7);
        };
        std::int64_t at = 0;
        // A reader for the current place is offered at each step, but it runs only when a page is
        // needed, which is why limits stays far shorter than the walk.
        while (const Record* next = ahead.next(at, counter, view.after(at))) {
            EXPECT_EQ(next->id, at + 1);
            at = next->id;
        }
        EXPECT_EQ(at, c.size);
        // The end is remembered: this extra call must add no entry to limits, which is compared
        // just below.
        EXPECT_FALSE(ahead.next(at, counter, view.after(at))) << "asked again at the end";
        EXPECT_EQ(view.limits, c.limits);
        // The clock stands still here, so trust never runs out between pages and the counter is
        // consulted only along with a read.
        EXPECT_EQ(asked, int(c.limits.size())) << "the store is asked once per page while trusted";
    }
}

TEST(ReadAhead, ReadsAfreshWhenTheStoreChangedTheWalkJumpedOrItWasDropped)
{
    // CounterWhileTrusted changes the store without letting time pass, so the change goes
    // unnoticed for now. None lets time pass without a change: the counter is asked again, and the
    // page is kept because its value is the same.
    enum class Upset { None, Counter, CounterWhileTrusted, Anchor, Drop };
    const struct {
        Upset upset;
        bool readsAgain;
    } cases[] = {{Upset::None, false},  {Upset::Counter, true}, {Upset::CounterWhileTrusted, false},
                 {Upset::Anchor, true}, {Upset::Drop, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.upset));
        CountingView view{100, {}};
        StillClock clock;
        ReadAhead ahead(clock.reader());
        std::uint64_t stored = 1;
        const auto counter = [&stored] { return stored; };
        // Reads the first page, ids 1 to 8, and hands out 1; the step after it can then be served
        // from memory.
        ASSERT_EQ(ahead.next(0, counter, view.after(0))->id, 1);
        std::int64_t at = 1;
        // Moving the clock by the full trusted span is enough for the next call to ask the counter
        // again.
        if (c.upset != Upset::CounterWhileTrusted)
            clock.now += ReadAhead::kTrustedFor;
        if (c.upset == Upset::Counter || c.upset == Upset::CounterWhileTrusted)
            stored = 2;
        // The record held next is 2, which does not follow 50, so the page is of no use to a walk
        // continuing from there.
        if (c.upset == Upset::Anchor)
            at = 50;
        if (c.upset == Upset::Drop)
            ahead.drop();
        const Record* next = ahead.next(at, counter, view.after(at));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->id, at + 1);
        // After an upset the second limit is 8 again, not the 16 that an undisturbed walk would
        // ask for next.
        const std::vector<int> once{8}, twice{8, 8};
        EXPECT_EQ(view.limits, c.readsAgain ? twice : once) << "a fresh start reads the smallest page";
    }
}

// Numbers 10, 20, ... 100, so that others can insert between them.
std::vector<Record> tens()
{
    std::vector<Record> rows = numbered(10);
    for (Record& r : rows)
        r[FieldId::N] = r[FieldId::N].toInt() * 10;
    return rows;
}

// The changes in the cases below are lambdas that reach these members through a TableReadAhead
// reference, so they have to be public here.
class TableReadAhead : public TableFixture {
public:
    using TableFixture::currentN;
    using TableFixture::otherConnection;
    using TableFixture::storedByN;
    using TableFixture::table;
};

TEST_F(TableReadAhead, TheNextStepSeesWhatWasWrittenSinceThePreviousOne)
{
    struct Case {
        const char* what;
        std::function<void(TableReadAhead&)> change;
        std::vector<int> rest;  // N from the record after 40 on
    };
    const Case cases[] = {
        {"nothing", [](TableReadAhead&) {}, {50, 60, 70, 80, 90, 100}},
        {"another program inserts after the current record",
         [](TableReadAhead& t) {
             t.otherConnection()->insert(subscriber(45, QStringLiteral("НОВЫЙ"), 1, 1, 1, QStringLiteral("УЛИЦА")));
         },
         {45, 50, 60, 70, 80, 90, 100}},
        {"another program deletes the next records",
         [](TableReadAhead& t) {
             t.otherConnection()->remove(t.storedByN(50)->id);
             t.otherConnection()->remove(t.storedByN(60)->id);
         },
         {70, 80, 90, 100}},
        {"another program renumbers a record ahead",
         [](TableReadAhead& t) {
             // The record must turn up at 55 and be missing at its old place; a stale page would
             // still show it as 80.
             Record moved = *t.storedByN(80);
             moved[FieldId::N] = 55;
             t.otherConnection()->update(moved);
         },
         {50, 55, 60, 70, 90, 100}},
        {"the table itself stores a new record",
         [](TableReadAhead& t) {
             t.table->Insert();
             t.table->SetFieldValues(QStringLiteral("N"), 95);
             t.table->Post();
             // Storing the record leaves the table away from 40, so the walk goes back to the
             // place where the other cases start.
             while (t.currentN() != 40)
                 t.table->Prior();
         },
         {50, 60, 70, 80, 90, 95, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A window of one row and one of three put the current record at different distances from
        // the window's start.
        for (int rows : {1, 3}) {
            openWith(tens(), rows);
            table->First();
            for (int i = 0; i < 3; ++i)
                table->Next();  // past the window: the read-ahead holds the records after 40
            ASSERT_EQ(currentN(), 40);
            c.change(*this);
            // What the store said is trusted for a moment: let it pass, as it
            // does between a person's steps.
            std::this_thread::sleep_for(2 * ReadAhead::kTrustedFor);
            std::vector<int> rest;
            for (table->Next(); !table->Eof(); table->Next())
                rest.push_back(currentN());
            EXPECT_EQ(rest, c.rest) << rows << " rows";
        }
    }
}

TEST_F(TableReadAhead, AnotherOrderOrFilterTakesEffectOnTheNextStep)
{
    openWith(varied(60), 4);
    const std::vector<int> byNumber = walk();
    ASSERT_EQ(byNumber.size(), 60u);

    table->SetIndexFieldNames(QStringLiteral("FIO"));
    // Gives the name order to compare with; the table then returns to the first order before
    // stepping.
    const std::vector<int> byName = walk();
    table->SetIndexFieldNames(QString());
    table->First();
    // These steps leave records read ahead in number order, which the change of order below must
    // make useless.
    for (int i = 0; i < 20; ++i)
        table->Next();
    const int at = currentN();
    // The order changes without a move: the current record stays, and its successor is now the one
    // that follows it by name.
    table->SetIndexFieldNames(QStringLiteral("FIO"));
    const auto place = std::find(byName.begin(), byName.end(), at);
    ASSERT_NE(place, byName.end());
    table->Next();
    EXPECT_EQ(currentN(), *(place + 1)) << "the next record by name";

    const QString filter = QStringLiteral("FIO = 'ПЕТРОВ*'");
    table->SetIndexFieldNames(QString());
    table->SetFilter(filter);
    table->SetFiltered(true);
    const std::vector<int> filtered = walk();
    // Both the first and the second filtered record are compared below.
    ASSERT_GE(filtered.size(), 2u);
    table->SetFiltered(false);
    table->First();
    for (int i = 0; i < 20; ++i)
        table->Next();
    table->SetFiltered(true);
    // Switching the filter on goes to the first record it lets through, although the table stood
    // 20 steps into the unfiltered view.
    EXPECT_EQ(currentN(), filtered[0]);
    table->Next();
    EXPECT_EQ(currentN(), filtered[1]);
}

TEST_F(TableReadAhead, StepsFromTheReadAheadScrollTheWindowAsSingleReadsDid)
{
    for (int rows : {1, 4}) {
        SCOPED_TRACE(rows);
        openWith(numbered(50), rows);
        // Attached after opening, so the events of opening are not counted.
        RecordingListener listener;
        table->AddListener(&listener);
        std::vector<int> seen = walk();
        EXPECT_EQ(seen.size(), 50u);
        // Fifty records take 49 moves; the last Next, which only meets the end, reports no scroll.
        EXPECT_EQ(listener.events.count(QStringLiteral("scrolled")), 49);
        EXPECT_EQ(listener.events.count(QStringLiteral("view")), 1) << "First only";
        EXPECT_EQ(currentN(), 50);
        EXPECT_EQ(windowNs().back(), 50);
        EXPECT_EQ(int(windowNs().size()), rows);
        // Back and forth across the window's edges.
        for (int i = 0; i < 10; ++i)
            table->Prior();
        EXPECT_FALSE(table->Eof());
        for (int i = 0; i < 5; ++i)
            table->Next();
        // Ten back from 50 is 40, and five forward is 45. With four rows the window reaches 40 to
        // 43 on the way back, then scrolls to 42 to 45, so 45 is the bottom row for either size.
        EXPECT_EQ(currentN(), 45);
        EXPECT_EQ(windowNs().back(), 45);
        // The table holds a pointer to a listener that ends with this pass of the loop.
        table->RemoveListener(&listener);
    }
}

}  // namespace
}  // namespace tarvik::testing
