// The window of rows on its own: which records it shows and where the
// current one stands, without a store.
#include "directory/WindowOfRows.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Only the id is set; these tests tell records apart by it alone.
Record rec(int id)
{
    Record r;
    r.id = id;
    return r;
}

// Ids counting away from `from` (nearest first): before = from-1, from-2 ...
std::vector<Record> away(int from, int count, int step)
{
    // The sign of `step` picks the side: from 100, a step of -1 gives 99, 98, 97 and a step of +1
    // gives 101, 102, 103.
    std::vector<Record> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(rec(from + step * i));
    return rows;
}

std::vector<std::int64_t> ids(const WindowOfRows& w)
{
    std::vector<std::int64_t> out;
    for (int i = 0; i < w.size(); ++i)
        out.push_back(w.row(i).id);
    return out;
}

struct ArrangeCase {
    // `before` and `after` count the neighbours offered on each side of the anchor, which may be
    // more than the window can show.
    int capacity, before, after, wantedRow;
    int expectRow, expectSize;
};

class WindowArrange : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(WindowArrange, PlacesTheAnchorWhereTheNeighboursAllow)
{
    const ArrangeCase c = GetParam();
    WindowOfRows w;
    w.setCapacity(c.capacity);
    // Both lists start with the record nearest the anchor, so the earlier ones must be turned
    // round to appear in view order. The loop at the end would catch a window that did not do so.
    w.arrange(away(100, c.before, -1), rec(100), away(100, c.after, +1), c.wantedRow);
    EXPECT_EQ(w.currentRow(), c.expectRow);
    EXPECT_EQ(w.size(), c.expectSize);
    EXPECT_EQ(w.current().id, 100);
    // Consecutive, in view order.
    for (int i = 1; i < w.size(); ++i)
        EXPECT_EQ(w.row(i).id, w.row(i - 1).id + 1);
}

// The wanted row is first brought into the window (9 becomes 4, -3 becomes 0) and then gives way
// to the neighbours. With one record after the anchor and five rows, it moves down to row 3 so
// that three earlier records fill the top. With one on each side only three rows exist, and the
// anchor takes row 1 whatever was wanted.
INSTANTIATE_TEST_SUITE_P(Cases, WindowArrange,
                         ::testing::Values(ArrangeCase{5, 10, 10, 2, 2, 5},   // centred
                                           ArrangeCase{5, 1, 10, 2, 1, 5},    // near the start
                                           ArrangeCase{5, 10, 1, 2, 3, 5},    // near the end
                                           ArrangeCase{5, 10, 0, 2, 4, 5},    // the last record
                                           ArrangeCase{5, 0, 0, 2, 0, 1},     // the only record
                                           ArrangeCase{5, 1, 1, 4, 1, 3},     // a short view
                                           ArrangeCase{5, 10, 10, 9, 4, 5},   // row beyond the window
                                           ArrangeCase{5, 10, 10, -3, 0, 5},  // row above the window
                                           ArrangeCase{1, 10, 10, 0, 0, 1}));

TEST(WindowOfRows, ScrollsByOneWhenTheCurrentRecordLeavesAFullWindow)
{
    WindowOfRows w;
    w.setCapacity(3);
    w.showFromTop({rec(1), rec(2), rec(3)});
    w.setCurrentRow(2);
    // The window is full and its bottom row is current, so record 1 drops out at the top and the
    // new record becomes current on the same row. Scrolling back from row 0 mirrors this.
    w.scrollForward(rec(4));
    EXPECT_EQ(ids(w), (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(w.currentRow(), 2);
    w.setCurrentRow(0);
    w.scrollBackward(rec(1));
    EXPECT_EQ(ids(w), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(w.currentRow(), 0);
}

TEST(WindowOfRows, GrowsWithoutScrollingWhileNotFull)
{
    WindowOfRows w;
    w.setCapacity(3);
    w.showFromTop({rec(1)});
    // Two rows are still free, so nothing drops out and the current row moves down to the new
    // record.
    w.scrollForward(rec(2));
    EXPECT_EQ(ids(w), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(w.currentRow(), 1);
}

TEST(WindowOfRows, ShowsTheEndsOfTheView)
{
    WindowOfRows w;
    w.setCapacity(2);
    w.showFromTop({rec(1), rec(2), rec(3)});
    EXPECT_EQ(ids(w), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(w.currentRow(), 0);
    // The rows are given in view order here too, but the surplus is cut from the top and the last
    // row becomes current.
    w.showFromBottom({rec(7), rec(8), rec(9)});
    EXPECT_EQ(ids(w), (std::vector<std::int64_t>{8, 9}));
    EXPECT_EQ(w.currentRow(), 1);
    // With no records there is no current row, which is reported as -1.
    w.showFromTop({});
    EXPECT_TRUE(w.isEmpty());
    EXPECT_EQ(w.currentRow(), -1);
}

TEST(WindowOfRows, ShrinkingKeepsTheCurrentRowShownDroppingRowsBelowFirst)
{
    struct Case {
        int row, capacity;
        std::vector<std::int64_t> expect;
        int expectRow;
    };
    // Rows below the current one go first: from row 1, records 4 and 5 are dropped. From row 4
    // there is nothing below, so 1 and 2 go at the top and the current row number falls to 2 while
    // record 5 stays current.
    for (const Case& c : {Case{1, 3, {1, 2, 3}, 1}, Case{4, 3, {3, 4, 5}, 2}, Case{4, 1, {5}, 0},
                          Case{0, 2, {1, 2}, 0}}) {
        WindowOfRows w;
        w.setCapacity(5);
        w.showFromTop({rec(1), rec(2), rec(3), rec(4), rec(5)});
        w.setCurrentRow(c.row);
        w.setCapacity(c.capacity);
        EXPECT_EQ(ids(w), c.expect) << "row " << c.row << " capacity " << c.capacity;
        EXPECT_EQ(w.currentRow(), c.expectRow);
    }
}

TEST(WindowOfRows, AFreshRecordTakesTheCurrentRowAndIsSkippedAsAReadPosition)
{
    WindowOfRows w;
    w.setCapacity(3);
    w.showFromTop({rec(1), rec(2), rec(3)});
    w.setCurrentRow(2);
    w.insertBeforeCurrent(rec(0));
    // The old current record falls out below; the new one keeps the row.
    EXPECT_EQ(ids(w), (std::vector<std::int64_t>{1, 2, 0}));
    EXPECT_EQ(w.currentRow(), 2);
    EXPECT_TRUE(w.hasInsertionSlot());
    // The fresh record is not in the store yet, so reading on must start from a stored neighbour:
    // 2, not 0.
    EXPECT_EQ(w.lastStored()->id, 2);
    EXPECT_EQ(w.firstStored()->id, 1);
    EXPECT_EQ(w.missing(), 0);

    // With the fresh record alone in the window there is no stored row to read from, and both ends
    // are null.
    WindowOfRows single;
    single.insertBeforeCurrent(rec(0));
    EXPECT_EQ(single.currentRow(), 0);
    EXPECT_EQ(single.firstStored(), nullptr);
    EXPECT_EQ(single.lastStored(), nullptr);
}

TEST(WindowOfRows, FillsFreeRowsFromBothSides)
{
    WindowOfRows w;
    w.setCapacity(5);
    w.showFromTop({rec(3), rec(4)});
    w.setCurrentRow(1);
    w.append({rec(5)});
    // The list is nearest first and only two rows are free after the append, so 2 and 1 are taken
    // and 0 is left out. Record 4 stays current although its row number grows by two.
    w.prepend({rec(2), rec(1), rec(0)});
    EXPECT_EQ(ids(w), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(w.current().id, 4);
}

}  // namespace
}  // namespace tarvik
