// The data grid over a real table: columns, keys, mouse, column moves, the
// grid's own deletion, cancel on exit, the scroll bar and what it paints.
#include "BoundTable.h"

#include "directory/Field.h"
#include "widgets/DBGrid.h"

#include <QFontMetrics>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>

namespace tarvik::testing {
namespace {

// The page cases need room for a whole page from record 20 down and from record 40 up, which holds
// while the grid shows at most 39 rows.
constexpr int kRecords = 60;

class GridTest : public ::testing::Test {
protected:
    // Outlives the window and its child grid, as members are destroyed in reverse order. The grid
    // thus never holds a data source that is already gone.
    BoundTable bound{numberedSubscribers(kRecords)};
    QWidget window;
    DBGrid* grid = new DBGrid(&window);
    QLineEdit* other = new QLineEdit(&window);  // somewhere else for the focus to go
    Table& table = *bound.table;

    // The size is set before the table is bound. The window is shown and activated before the
    // focus is given, because Qt focuses a widget only in the active window.
    void SetUp() override
    {
        window.resize(700, 320);
        grid->setGeometry(0, 0, 689, 281);
        other->setGeometry(0, 290, 100, 22);
        grid->SetDataSource(&bound.source);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QApplication::processEvents();
    }

    // The row must be one of those in the table's window. N serves as a record's identity in these
    // tests: the n-th stored record has N equal to n until something is deleted.
    int nAtRow(int row) const { return table.WindowRow(row)[FieldId::N].toInt(); }
    // Makes record `n` current, shown centred as far as records before and
    // after it exist; gives its row.
    int startAt(int n)
    {
        // For n = 20 this steps 19 records on from the first. The record is then left and reached
        // again by its bookmark, so that its row comes from the jump and not from the scrolling on
        // the way or from what was shown before.
        table.First();
        table.MoveBy(n - 1);
        const std::optional<Bookmark> mark = table.GetBookmark();
        table.First();
        table.GotoBookmark(mark);
        // A check that goes on after failing, since the ASSERT forms cannot be used in a function
        // that returns a value.
        EXPECT_EQ(bound.currentN(), n);
        return table.CurrentRow();
    }
};

TEST_F(GridTest, ShowsOneColumnPerVisibleFieldInTheTablesOrderWithWidthsFromDisplayWidths)
{
    const QStringList titles = {QStringLiteral("Телефон"), QStringLiteral("Фамилия И О \\ Организация"),
                                QStringLiteral("Адрес"), QStringLiteral("Дом"), QStringLiteral("Квартира")};
    ASSERT_EQ(grid->columnCount(), titles.size());
    // Display widths are counted in characters, and the digit 0 of the cell font is the measure of
    // one character.
    const int digit = QFontMetrics(grid->cellFont()).horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < grid->columnCount(); ++c) {
        SCOPED_TRACE(titles[c].toStdString());
        EXPECT_EQ(grid->columnTitle(c), titles[c]);
        const Field& field = grid->columnField(c);
        // Both candidates include 4 pixels of margin and the wider one wins. With digits 8 pixels
        // wide, a display width of 7 gives 60, which a title of 50 pixels does not change but one
        // of 90 widens to 94.
        const int titleWidth = QFontMetrics(grid->titleFont()).horizontalAdvance(titles[c]) + 4;
        EXPECT_EQ(grid->columnWidth(c), std::max(field.DisplayWidth * digit + 4, titleWidth));
        EXPECT_GE(grid->columnWidth(c), titleWidth);
    }
    EXPECT_EQ(grid->columnField(0).id, FieldId::NT);
    EXPECT_EQ(grid->columnField(4).id, FieldId::Nko);
}

TEST_F(GridTest, TheTablesWindowHoldsTheWholeRowsThatFit)
{
    const int shown = grid->rowsShown();
    // The integer division drops a row that fits only in part: 240 pixels below the titles at 18 a
    // row make 13 rows, not 14.
    EXPECT_EQ(shown, (grid->viewport()->height() - grid->titleHeight()) / grid->rowHeight());
    EXPECT_EQ(table.WindowSize(), shown);
    EXPECT_EQ(table.WindowRowCount(), shown);

    // Shrinking by whole row heights leaves the same partial row at the bottom, so exactly three
    // rows must go.
    grid->setGeometry(0, 0, 689, 281 - 3 * grid->rowHeight());
    QApplication::processEvents();
    EXPECT_EQ(table.WindowSize(), shown - 3);
}

// The expectations are functions because some results depend on which rows are shown, and that is
// known only once the case has been set up.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int startN;
    // The N expected afterwards, from the N of the rows shown before the key.
    std::function<int(const std::vector<int>& shownNs)> expectedN;
    // The row expected afterwards, from the row before and the rows shown; none: wherever the table puts it.
    std::function<int(int startRow, int rows)> expectedRow;
};

TEST_F(GridTest, KeysMoveTheCurrentRecord)
{
    const int rows = grid->rowsShown();
    // A page this long takes PageUp from record 3 and PageDown from record 58 past the ends, where
    // they must stop at records 1 and 60.
    ASSERT_GE(rows, 8);
    // These helpers build the expectations: same(n) ignores the rows shown, while top and bottom
    // take the first and the last N among them.
    const auto same = [](int n) { return [n](const std::vector<int>&) { return n; }; };
    const auto top = [](const std::vector<int>& ns) { return ns.front(); };
    const auto bottom = [](const std::vector<int>& ns) { return ns.back(); };
    // Adds a delta to the row before the key, so row(0) states that the highlight stays where it
    // was.
    const auto row = [](int delta) { return [delta](int start, int) { return start + delta; }; };
    const auto firstRow = [](int, int) { return 0; };
    const auto lastRow = [](int, int shown) { return shown - 1; };
    // Left empty on purpose: an empty function tests as false below, and the row is then not
    // checked.
    const std::function<int(int, int)> anywhere;
    // Plain arrows move by one record and plain page keys by the rows shown. With Ctrl, Up and
    // PageUp stop at the top row shown, Down and PageDown at the bottom one. Insert, Delete
    // without Ctrl and Alt+Down must change nothing.
    const KeyCase cases[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, 20, same(21), row(1)},
        {"Right", Qt::Key_Right, Qt::NoModifier, 20, same(21), row(1)},
        {"Up", Qt::Key_Up, Qt::NoModifier, 20, same(19), row(-1)},
        {"Left", Qt::Key_Left, Qt::NoModifier, 20, same(19), row(-1)},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, 20, same(20 + rows), anywhere},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier, 40, same(40 - rows), anywhere},
        {"Home", Qt::Key_Home, Qt::NoModifier, 20, same(1), firstRow},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 20, same(1), firstRow},
        {"End", Qt::Key_End, Qt::NoModifier, 20, same(kRecords), lastRow},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 20, same(kRecords), lastRow},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, 20, top, firstRow},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, 20, top, firstRow},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, 20, bottom, lastRow},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 20, bottom, lastRow},
        {"Down at the last record", Qt::Key_Down, Qt::NoModifier, kRecords, same(kRecords), row(0)},
        {"Up at the first record", Qt::Key_Up, Qt::NoModifier, 1, same(1), row(0)},
        {"PageUp near the start", Qt::Key_PageUp, Qt::NoModifier, 3, same(1), firstRow},
        {"PageDown near the end", Qt::Key_PageDown, Qt::NoModifier, kRecords - 2, same(kRecords), lastRow},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, 20, same(20), row(0)},
        {"Delete without Ctrl", Qt::Key_Delete, Qt::NoModifier, 20, same(20), row(0)},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier, 20, same(20), row(0)},
    };
    BoxAnswers answers;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own record, so the cases may be reordered or extended freely.
        const int startRow = startAt(c.startN);
        // Noted before the key is pressed, because the key may scroll other records into the
        // window.
        std::vector<int> shown;
        for (int r = 0; r < table.WindowRowCount(); ++r)
            shown.push_back(nAtRow(r));

        pressKey(grid, c.key, c.modifiers);

        EXPECT_EQ(bound.currentN(), c.expectedN(shown));
        if (c.expectedRow) {
            EXPECT_EQ(table.CurrentRow(), c.expectedRow(startRow, rows));
        }
        // Ties the two views together: the row marked current must show the record that is
        // current.
        EXPECT_EQ(nAtRow(table.CurrentRow()), bound.currentN());
        EXPECT_EQ(table.State(), TableState::Browse);  // never appends, never edits
        EXPECT_TRUE(grid->hasFocus());  // Tab stays in the grid
    }
    // Neither Insert nor Delete without Ctrl may change the number of records or bring up a
    // question.
    EXPECT_EQ(bound.storedCount(), kRecords);
    EXPECT_TRUE(answers.asked.empty());
}

// Tab moves across the columns of the current record and from the last
// column on to the first of the next record; Shift+Tab the other way. The
// focus stays in the grid, and nothing moves past either end.
TEST_F(GridTest, TabMovesAcrossTheColumnsThenOnToTheNextRecord)
{
    const int last = grid->columnCount() - 1;
    // The column numbers in the cases and the five presses per record below rely on there being
    // five columns.
    ASSERT_EQ(last, 4);
    // Qt usually reports Shift+Tab as a key of its own, Key_Backtab, but Tab with the Shift
    // modifier must do the same. Ctrl+Tab must move neither the column nor the record.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int startN, startColumn;
        int expectedN, expectedColumn;
    } cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, 20, 0, 20, 1},
        {"Tab in the middle", Qt::Key_Tab, Qt::NoModifier, 20, 2, 20, 3},
        {"Tab from the last column", Qt::Key_Tab, Qt::NoModifier, 20, last, 21, 0},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 20, 3, 20, 2},
        {"Shift+Tab as Tab with Shift", Qt::Key_Tab, Qt::ShiftModifier, 20, 3, 20, 2},
        {"Shift+Tab from the first column", Qt::Key_Backtab, Qt::ShiftModifier, 20, 0, 19, last},
        {"Tab at the end of the last record", Qt::Key_Tab, Qt::NoModifier, kRecords, last, kRecords, last},
        {"Shift+Tab at the start of the first record", Qt::Key_Backtab, Qt::ShiftModifier, 1, 0, 1, 0},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 20, 2, 20, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAt(c.startN);
        // The column is the grid's own state, which the case before has left somewhere else, so it
        // is set anew along with the record.
        grid->setCurrentColumn(c.startColumn);
        pressKey(grid, c.key, c.modifiers);
        EXPECT_EQ(bound.currentN(), c.expectedN);
        EXPECT_EQ(grid->currentColumn(), c.expectedColumn);
        EXPECT_EQ(table.State(), TableState::Browse);
        EXPECT_TRUE(grid->hasFocus());
    }

    // A whole round: five presses per record, forward and back again.
    startAt(10);
    grid->setCurrentColumn(0);
    // Three records of five columns are 15 presses: four cross a record and the fifth enters the
    // next one, so 10 becomes 13 with the column back at 0.
    for (int i = 0; i < 3 * (last + 1); ++i)
        pressKey(grid, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(bound.currentN(), 13);
    EXPECT_EQ(grid->currentColumn(), 0);
    for (int i = 0; i < 3 * (last + 1); ++i)
        pressKey(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(bound.currentN(), 10);
    EXPECT_EQ(grid->currentColumn(), 0);

    // A click picks the column as well as the record.
    const QRect title = grid->titleRect(2);
    // Titles and cells share their horizontal extent, so the middle of title 2 at the height of
    // row 1 lies in the third column's cell.
    const QPoint inRow(title.center().x(), grid->rowRect(1).center().y());
    click(grid->viewport(), inRow);
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_EQ(nAtRow(table.CurrentRow()), nAtRow(1));
}

TEST_F(GridTest, TheFormsKeyHandlerRunsFirstForEveryKey)
{
    std::vector<std::pair<int, int>> heard;  // key, N current when heard
    // Notes the current record along with the key, which shows whether the handler was called
    // before or after the grid moved.
    grid->OnKeyDown = [&](QKeyEvent* event) { heard.emplace_back(event->key(), bound.currentN()); };
    startAt(10);
    pressKey(grid, Qt::Key_Down);
    pressKey(grid, Qt::Key_F1);
    pressKey(grid, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], std::make_pair(int(Qt::Key_Down), 10));  // before the move
    EXPECT_EQ(heard[1].first, int(Qt::Key_F1));
    EXPECT_EQ(heard[2].first, int(Qt::Key_A));
    // Only Down moved the record, from 10 to 11. F1 and the letter reached the handler and changed
    // nothing.
    EXPECT_EQ(bound.currentN(), 11);
}

TEST_F(GridTest, CtrlDeleteAsksTheFormAndDeletesOnlyOnItsYesShowingNoBoxItself)
{
    BoxAnswers answers;
    int asked = 0;
    bool consent = false;
    // Captured by reference, so the loop below changes the answer without installing a new
    // handler.
    grid->OnConfirmDelete = [&] {
        ++asked;
        return consent;
    };
    // The refusal is tried first. The deletion takes record 30 away, and startAt(30) would then
    // land on 31 and fail its own check.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        startAt(30);
        const int before = bound.storedCount();
        consent = answer;
        asked = 0;
        pressKey(grid, Qt::Key_Delete, Qt::ControlModifier);

        EXPECT_EQ(asked, 1);
        EXPECT_EQ(bound.storedCount(), before - (answer ? 1 : 0));
        // After a deletion the next record takes the place of the deleted one, so 31 follows 30.
        EXPECT_EQ(bound.currentN(), answer ? 31 : 30);
    }
    EXPECT_TRUE(answers.asked.empty());

    grid->OnConfirmDelete = nullptr;  // no form to ask: nothing is deleted
    const int before = bound.storedCount();
    pressKey(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(bound.storedCount(), before);
    EXPECT_TRUE(answers.asked.empty());
}

TEST_F(GridTest, CtrlDeleteFollowsTheFormsHandlerAndAsksNothingOnceTheTableIsEmpty)
{
    std::vector<QString> order;
    grid->OnConfirmDelete = [&] {
        order.push_back(QStringLiteral("asked"));
        return true;
    };
    // The form's handler empties the table, as the delete command does with
    // its last record; the grid then has nothing to ask about.
    grid->OnKeyDown = [&](QKeyEvent*) {
        order.push_back(QStringLiteral("form"));
        // These deletions go straight to the table and so ask nothing. The grid has to look at the
        // table after the handler, not before it, to find that nothing is left.
        while (!table.IsEmpty())
            table.Delete();
    };
    pressKey(grid, Qt::Key_Delete, Qt::ControlModifier);
    // Only the handler's entry may appear: a question asked in spite of the empty table would add
    // a second one.
    EXPECT_EQ(order, std::vector<QString>{QStringLiteral("form")});
    EXPECT_EQ(bound.storedCount(), 0);
}

TEST_F(GridTest, AnyMouseButtonOnADataRowMakesItCurrent)
{
    // The rows are painted in the viewport and get their mouse events there. The rectangles the
    // grid gives are in its coordinates too.
    QWidget* viewport = grid->viewport();
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        startAt(10);
        const int target = 6;
        // Read before the click, so that the check would notice if the click put another record
        // into that row.
        const int expected = nAtRow(target);
        sendMouse(viewport, QEvent::MouseButtonPress, grid->rowRect(target).center(), button, button);
        sendMouse(viewport, QEvent::MouseButtonRelease, grid->rowRect(target).center(), button);
        EXPECT_EQ(table.CurrentRow(), target);
        EXPECT_EQ(bound.currentN(), expected);
    }
    // The title row and the empty space below the rows move nothing.
    startAt(10);
    click(viewport, grid->titleRect(1).center());
    click(viewport, QPoint(grid->columnWidth(0) / 2, viewport->height() + 50));
    EXPECT_EQ(bound.currentN(), 10);
}

TEST_F(GridTest, ARightClickShowsThePopupMenuForTheClickedRow)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Удалить"));
    grid->PopupMenu = &menu;
    int shownFor = 0;
    // The current record is noted when the menu is about to show, which proves that the press has
    // already moved it. The zero timer closes the menu once events are processed, so the test goes
    // on even if the grid waits for the menu.
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        shownFor = bound.currentN();
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    startAt(10);
    const int expected = nAtRow(5);
    const QPoint at = grid->rowRect(5).center();
    // A real right click brings both a press and a request for the menu. A press made by hand
    // brings no request, so the two are sent one after the other.
    sendMouse(grid->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &request);
    EXPECT_EQ(shownFor, expected);
}

TEST_F(GridTest, LeftDoubleClickRunsTheFormsHandlerOnTheClickedRow)
{
    int opened = 0;
    int openedOn = 0;
    // The record is read inside the handler, so the grid must make the clicked row current before
    // calling it.
    grid->OnDblClick = [&] {
        ++opened;
        openedOn = bound.currentN();
    };
    startAt(10);
    const int expected = nAtRow(3);
    const QPoint at = grid->rowRect(3).center();
    sendMouse(grid->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    // The same double-click with the right button must not run the handler, hence a count of one
    // below.
    sendMouse(grid->viewport(), QEvent::MouseButtonDblClick, at, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(openedOn, expected);
}

TEST_F(GridTest, DraggingATitleMovesTheColumnAndItsFieldInTheTable)
{
    QWidget* viewport = grid->viewport();
    // Both points are taken before the press, while the titles are still in their first order.
    const QPoint from = grid->titleRect(2).center();  // "Адрес"
    const QPoint to = grid->titleRect(0).center();    // onto "Телефон"
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A step halfway gives the grid a movement with the button held, so this is a drag and not a
    // click. Moves name no button as their cause, only the one held down.
    sendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton);

    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c)
        titles << grid->columnTitle(c);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Адрес"), QStringLiteral("Телефон"),
                                   QStringLiteral("Фамилия И О \\ Организация"), QStringLiteral("Дом"),
                                   QStringLiteral("Квартира")}));
    // The table's fields must follow the same move: taking column 2 to place 0 turns the order 0,
    // 1, 2 into 2, 0, 1. Hidden fields are skipped, as the grid has no column for them.
    QList<FieldId> visible;
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (table.Fields(i).Visible)
            visible << table.Fields(i).id;
    }
    EXPECT_EQ(visible, (QList<FieldId>{FieldId::Ul, FieldId::NT, FieldId::FIO, FieldId::Ndo, FieldId::Nko}));

    // Back to the end, past the last title.
    grid->moveColumn(0, 4);
    EXPECT_EQ(grid->columnTitle(4), QStringLiteral("Адрес"));
    EXPECT_EQ(table.Fields(table.FieldCount() - 3).id, FieldId::Ul);  // before Comment and Ndd
}

TEST_F(GridTest, ATitleClickWithoutDraggingMovesNothing)
{
    click(grid->viewport(), grid->titleRect(2).center());
    EXPECT_EQ(grid->columnTitle(2), QStringLiteral("Адрес"));
}

TEST_F(GridTest, DraggingATitleBorderResizesTheColumnUntilTheProgramEnds)
{
    QWidget* viewport = grid->viewport();
    const int before = grid->columnWidth(1);
    // The right() of a QRect is the last pixel inside it, so one more is where the next title
    // begins.
    const QPoint border(grid->titleRect(1).right() + 1, grid->titleHeight() / 2);
    sendMouse(viewport, QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, border + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, border + QPoint(30, 0), Qt::LeftButton);
    EXPECT_EQ(grid->columnWidth(1), before + 30);
    // The titles stay in order: a drag that starts on a border resizes and must not be taken for
    // moving the column.
    EXPECT_EQ(grid->columnTitle(1), QStringLiteral("Фамилия И О \\ Организация"));

    // A moved column keeps the width it was given.
    grid->moveColumn(1, 0);
    EXPECT_EQ(grid->columnWidth(0), before + 30);
}

TEST_F(GridTest, LeavingTheGridDropsAnInsertionNothingWasAssignedTo)
{
    startAt(20);
    table.Insert();
    ASSERT_EQ(table.State(), TableState::Insert);
    // In an active window setFocus delivers the loss of focus at once, so the state can be checked
    // without processing events.
    other->setFocus();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(bound.storedCount(), kRecords);
    // Dropping the insertion returns to the record that was current before it.
    EXPECT_EQ(bound.currentN(), 20);
}

TEST_F(GridTest, LeavingTheGridKeepsAnInsertionWithValuesAndAnEdit)
{
    // The insertion is kept because a value was assigned to it, the edit although nothing was.
    for (const bool inserting : {true, false}) {
        SCOPED_TRACE(inserting);
        // The first run ends with the focus in the other control, and the grid can lose it only
        // after getting it back.
        grid->setFocus();
        startAt(20);
        if (inserting) {
            table.Insert();
            table.SetFieldValues(QStringLiteral("N"), 100);
        } else {
            table.Edit();
        }
        other->setFocus();
        EXPECT_EQ(table.State(), inserting ? TableState::Insert : TableState::Edit);
        // Ends the insertion or edit that was kept, so that the next run can move through the
        // table from the Browse state.
        table.Cancel();
    }
}

TEST_F(GridTest, ADialogOpeningOverTheGridIsNotLeavingIt)
{
    // This is the same untouched insertion that is dropped when the focus goes to another control.
    // Here the whole window loses activation instead, and the insertion must survive.
    table.Insert();
    QWidget dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    EXPECT_EQ(table.State(), TableState::Insert);
    table.Cancel();
}

TEST_F(GridTest, TheScrollBarMovesTheRecordAndItsThumbFollows)
{
    QScrollBar* bar = grid->verticalScrollBar();
    startAt(20);
    // A single step of the bar is one record and a page step is the number of rows shown, just as
    // for the arrow and page keys.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bound.currentN(), 21);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(bound.currentN(), 20);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bound.currentN(), 20 + grid->rowsShown());

    // Imitates dragging the thumb to the bottom and letting go. The record is checked only after
    // the release.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(bound.currentN(), kRecords);
    // The bar is read only after pending events have run, which leaves the grid free to put off
    // moving the thumb.
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());

    pressKey(grid, Qt::Key_Home);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->minimum());
}

TEST_F(GridTest, PaintsTitlesCellsAndTheCurrentRowHighlightedEvenWithoutFocus)
{
    const int current = startAt(10);
    // A row above the current one is needed below to compare the plain background with the
    // highlight.
    ASSERT_GT(current, 0);
    other->setFocus();
    const QImage shot = grid->viewport()->grab().toImage();
    // The colour is taken from the palette's active group although the grid has lost the focus, so
    // a paler highlight for the inactive state would fail.
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // The points are in widget coordinates and are used directly as pixels of the picture, which
    // fits a device pixel ratio of 1.
    const auto background = [&](QPoint at) { return shot.pixelColor(at); };
    // Inside a cell, clear of its text: the right end of the name column.
    const auto cellPoint = [&](int row) {
        return QPoint(grid->titleRect(1).right() - 3, grid->rowRect(row).top() + 2);
    };
    EXPECT_EQ(background(cellPoint(current)), highlight);
    // Ordinary rows and the title row have fixed colours, whereas the highlight above comes from
    // the application's palette.
    EXPECT_EQ(background(cellPoint(current - 1)), QColor(0xFF, 0xFF, 0xE1));
    EXPECT_EQ(background(QPoint(grid->titleRect(1).right() - 3, 3)), QColor(0xA6, 0xCA, 0xF0));
}

TEST(GridWithoutRecords, ShowsTitlesAndNoRowsAndIgnoresKeysAndClicks)
{
    // Declared before the grid, so that the grid is destroyed first.
    BoundTable bound({});
    BoxAnswers answers;
    DBGrid grid;
    grid.resize(689, 281);
    grid.SetDataSource(&bound.source);
    grid.show();
    EXPECT_EQ(grid.columnCount(), 5);
    for (const int key : {int(Qt::Key_Down), int(Qt::Key_Up), int(Qt::Key_PageDown), int(Qt::Key_End),
                          int(Qt::Key_Home), int(Qt::Key_Tab)})
        pressKey(&grid, key);
    pressKey(&grid, Qt::Key_Up, Qt::ControlModifier);
    pressKey(&grid, Qt::Key_Down, Qt::ControlModifier);
    pressKey(&grid, Qt::Key_Delete, Qt::ControlModifier);
    // No record is there, so the click goes to the place where the first row would be.
    click(grid.viewport(), grid.rowRect(0).center());
    EXPECT_TRUE(bound.table->IsEmpty());
    EXPECT_EQ(bound.table->State(), TableState::Browse);
    EXPECT_TRUE(answers.asked.empty());
    // With no records there is nothing to scroll through, so the bar is switched off.
    EXPECT_FALSE(grid.verticalScrollBar()->isEnabled());
}

}  // namespace
}  // namespace tarvik::testing
