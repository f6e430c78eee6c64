// Moving through the view: the walk, bookmarks, refresh, and the window of
// rows a bound grid shows.
#include "TableTestSupport.h"

namespace tarvik::testing {
namespace {

using TableCursor = TableFixture;

// Both ends are included; from greater than to gives an empty list.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int n = from; n <= to; ++n)
        v.push_back(n);
    return v;
}

TEST_F(TableCursor, TheWalkVisitsEveryRecordOnceAndNoneOfAnEmptyView)
{
    struct Case {
        int records;
        QString filter;
        std::vector<int> expected;
    };
    // An empty filter text lets all records through even though filtering is switched on below. In
    // these records Ndo equals N, so "Ndo = 4" picks the fourth.
    const Case cases[] = {
        {0, QString(), {}},
        {1, QString(), {1}},
        {7, QString(), range(1, 7)},
        {7, QStringLiteral("Ndo = 4"), {4}},
        {7, QStringLiteral("Ndo = 99"), {}},
        {7, QStringLiteral("FIO = 'АБОНЕНТ 00*'"), range(1, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString() + " over " + std::to_string(c.records));
        for (int rows : {1, 3}) {
            openWith(numbered(c.records), rows);
            table->SetFilter(c.filter);
            table->SetFiltered(true);
            EXPECT_EQ(walk(), c.expected) << rows << " rows";
            // Holds for an empty view too, where there is no record to step from.
            EXPECT_TRUE(table->Eof());
            table.reset();
        }
    }
}

TEST_F(TableCursor, LastSetsTheEndFlagAndPriorClearsIt)
{
    openWith(numbered(4), 2);
    // The flag goes up although the table stands on a record, the fourth, and not beyond it.
    table->Last();
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(currentN(), 4);
    table->Prior();
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(currentN(), 3);
    // From 3 the first two steps reach 1 and the third has nowhere to go.
    table->Prior();
    table->Prior();
    table->Prior();
    EXPECT_EQ(currentN(), 1) << "never before the first record";
    table->Next();
    EXPECT_EQ(currentN(), 2);
}

TEST_F(TableCursor, BookmarksReturnToTheirRecordShownCentred)
{
    openWith(numbered(30), 5);
    // A missing bookmark is ignored without a failure, unlike one whose record has gone, tried at
    // the end of this test.
    EXPECT_EQ(failureOf([&] { table->GotoBookmark(std::nullopt); }), QString());
    // From the first record, 17 steps lead to 18. Centred in five rows it has two on either side,
    // so the window is 16 to 20 and the row index 2.
    table->MoveBy(17);
    const std::optional<Bookmark> mark = table->GetBookmark();
    ASSERT_TRUE(mark);
    table->First();
    table->GotoBookmark(mark);
    EXPECT_EQ(currentN(), 18);
    EXPECT_EQ(table->CurrentRow(), 2);
    EXPECT_EQ(windowNs(), range(16, 20));

    otherConnection()->remove(mark->id);
    EXPECT_EQ(failureOf([&] { table->GotoBookmark(mark); }), QStringLiteral("Table1: Record not found"));
}

TEST_F(TableCursor, AnEmptyViewHasNoBookmark)
{
    openWith({});
    EXPECT_FALSE(table->GetBookmark());
    // With no record to return to, this must leave the table usable and at its end.
    table->GotoBookmark(std::nullopt);
    EXPECT_TRUE(table->Eof());
}

TEST_F(TableCursor, RefreshKeepsTheCurrentRecordOrTakesItsNeighbour)
{
    struct Case {
        const char* what;
        std::vector<int> removedByOthers;
        int expected;  // 0: the view is empty
    };
    // The table stands on 3 when the others delete. With 3 and 4 gone the search forward finds 5;
    // with 5 gone as well it turns back to 2.
    const Case cases[] = {
        {"still there", {1, 5}, 3},
        {"gone: the next one", {3, 4}, 5},
        {"gone with all after it: the one before", {3, 4, 5}, 2},
        {"all gone", {1, 2, 3, 4, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWith(numbered(5), 3);
        table->MoveBy(2);
        // Deleting through another connection bypasses the table, so it is Refresh that has to
        // discover the loss.
        auto other = otherConnection();
        for (int n : c.removedByOthers)
            other->remove(storedByN(n)->id);
        table->Refresh();
        if (c.expected == 0) {
            EXPECT_TRUE(table->IsEmpty());
            EXPECT_TRUE(table->Eof());
        } else {
            EXPECT_EQ(currentN(), c.expected);
            // In the second case 5 is the last record, and still the end flag stays down: standing
            // on the last record does not raise it by itself.
            EXPECT_FALSE(table->Eof());
        }
        table.reset();
    }
}

TEST_F(TableCursor, RefreshShowsChangesOfOthersAndKeepsTheRow)
{
    openWith(numbered(10), 5);
    table->MoveBy(6);  // N = 7, beyond the first window
    // The row is taken from the table, not fixed by the test: what matters is that Refresh leaves
    // it alone.
    const int row = table->CurrentRow();
    Record changed = *storedByN(8);
    changed[FieldId::FIO] = QStringLiteral("ДРУГОЙ");
    otherConnection()->update(changed);
    table->Refresh();
    EXPECT_EQ(currentN(), 7);
    EXPECT_EQ(table->CurrentRow(), row);
    // Record 8 directly follows 7, so its new name must appear one row below the current one.
    EXPECT_EQ(table->WindowRow(row + 1)[FieldId::FIO], QStringLiteral("ДРУГОЙ"));
}

TEST_F(TableCursor, NextAndPriorScrollTheWindowByOneAtItsEdges)
{
    openWith(numbered(10), 3);
    EXPECT_EQ(windowNs(), range(1, 3));
    // Two steps move the current row from 0 to 2 within the window; the third finds no row below
    // and shifts the window to 2 to 4.
    table->Next();
    table->Next();
    EXPECT_EQ(windowNs(), range(1, 3));
    EXPECT_EQ(table->CurrentRow(), 2);
    table->Next();
    EXPECT_EQ(windowNs(), range(2, 4));
    EXPECT_EQ(table->CurrentRow(), 2);
    // From 4 at the bottom, two steps go up to row 0, showing 2, and the third pulls the window
    // back to 1 to 3.
    table->Prior();
    table->Prior();
    table->Prior();
    EXPECT_EQ(windowNs(), range(1, 3));
    EXPECT_EQ(table->CurrentRow(), 0);
    EXPECT_EQ(currentN(), 1);
}

TEST_F(TableCursor, PageMovesTurnTheWindowKeepingTheRowAndStopAtTheEnds)
{
    struct Step {
        int distance;
        int expectN, expectRow;
        std::vector<int> expectWindow;
        bool expectEof;
    };
    // The steps run one after another on the same table, each from where the last ended. Five from
    // 3 leads to 8 and shifts the window by five, so row 2 is kept. Twenty from 8 would be 28, so
    // it stops at 23 in the last full window, and the row becomes 4.
    const Step steps[] = {
        {2, 3, 2, range(1, 5), false},       // inside the window
        {5, 8, 2, range(6, 10), false},      // a page down
        {5, 13, 2, range(11, 15), false},
        {-5, 8, 2, range(6, 10), false},     // a page up
        {20, 23, 4, range(19, 23), true},    // past the end
        {-40, 1, 0, range(1, 5), false},     // past the start
    };
    openWith(numbered(23), 5);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.distance);
        table->MoveBy(s.distance);
        EXPECT_EQ(currentN(), s.expectN);
        EXPECT_EQ(table->CurrentRow(), s.expectRow);
        EXPECT_EQ(windowNs(), s.expectWindow);
        EXPECT_EQ(table->Eof(), s.expectEof);
    }
}

TEST_F(TableCursor, ARowClickedOrTheTopAndBottomRowsBecomeCurrent)
{
    openWith(numbered(10), 4);
    RecordingListener listener;
    table->AddListener(&listener);
    table->SetCurrentRow(3);
    EXPECT_EQ(currentN(), 4);
    table->SetCurrentRow(0);
    EXPECT_EQ(currentN(), 1);
    // A row beyond the window is taken as its last one, here row 3 with record 4.
    table->SetCurrentRow(99);
    EXPECT_EQ(currentN(), 4);
    // Choosing a row reports a scroll each time but no change of view, since the window keeps the
    // same records.
    EXPECT_EQ(listener.events, (QStringList{"scrolled", "scrolled", "scrolled"}));
    EXPECT_EQ(windowNs(), range(1, 4));
}

TEST_F(TableCursor, ResizingTheWindowFillsAndTrimsAroundTheCurrentRecord)
{
    openWith(numbered(10), 3);
    table->MoveBy(9);
    EXPECT_EQ(windowNs(), range(8, 10));
    // Nothing follows 10, so the three added rows come from before it.
    table->SetWindowSize(6);
    EXPECT_EQ(windowNs(), range(5, 10));
    EXPECT_EQ(currentN(), 10);
    // Ten less three is 7, which the window of 5 to 10 already shows.
    table->MoveBy(-3);
    // Trimming must keep the current record in view: 7 stays, with 6 above it.
    table->SetWindowSize(2);
    EXPECT_EQ(currentN(), 7);
    EXPECT_EQ(windowNs(), range(6, 7));
}

TEST_F(TableCursor, TheWindowHoldsThePendingRecordWithItsValues)
{
    openWith(numbered(5), 3);
    table->Next();
    // The edit is not posted in this test, so the values checked below come from the pending
    // record and not from the store.
    table->Edit();
    table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("ПРАВКА"));
    EXPECT_EQ(table->WindowRow(1)[FieldId::FIO], QStringLiteral("ПРАВКА"));
    // The row above keeps its stored name: the pending values belong to the current row alone.
    EXPECT_EQ(table->WindowRow(0)[FieldId::FIO], QStringLiteral("АБОНЕНТ 001"));
    EXPECT_EQ(table->FieldText(FieldId::FIO), QStringLiteral("ПРАВКА"));
}

TEST_F(TableCursor, ScrollBarPositionsRunFromTheFirstToTheLastRecord)
{
    openWith(numbered(50), 5);
    const double atFirst = table->ApproximatePosition();
    table->Last();
    const double atLast = table->ApproximatePosition();
    // Positions are approximate, so just their order and the bounds 0 and 1 are checked.
    EXPECT_LE(atFirst, atLast);
    EXPECT_GE(atFirst, 0.0);
    EXPECT_LE(atLast, 1.0);
    table->MoveToApproximatePosition(0.0);
    EXPECT_EQ(currentN(), 1);
    // The far end behaves like Last: it lands on the final record and raises the end flag.
    table->MoveToApproximatePosition(1.0);
    EXPECT_EQ(currentN(), 50);
    EXPECT_TRUE(table->Eof());
    table->MoveToApproximatePosition(0.5);
    // Which record lies halfway is left open; the jump must merely leave a view with records.
    EXPECT_FALSE(table->IsEmpty());
}

}  // namespace
}  // namespace tarvik::testing
