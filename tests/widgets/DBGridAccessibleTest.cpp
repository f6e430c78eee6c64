// The data grid as a screen reader reads it through Qt's accessibility
// interfaces: a table of the rows shown under the column titles, the current
// row selected and focused, and what it is told after every kind of move.
#include "BoundTable.h"

#include "directory/Field.h"
#include "widgets/DBGrid.h"
#include "widgets/DBGridAccessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

namespace tarvik::testing {
namespace {

// The literals below rest on this count: the lookup of АБОНЕНТ 042, the filter Ndo = 55 and the
// descriptions that name 60 records. Change them together.
constexpr int kRecords = 60;

// Numbered as numberedSubscribers, but named backwards: the name order is the
// reverse of the number order, so sorting changes the rows shown.
std::vector<Record> backwardsNamed()
{
    std::vector<Record> rows;
    // Record 1 is named АБОНЕНТ 060 and record 60 АБОНЕНТ 001, so АБОНЕНТ 042 is record 19. The
    // padding to three digits makes the order of the texts the same as the order of the numbers in
    // them.
    for (int n = 1; n <= kRecords; ++n)
        rows.push_back(TempStore::row(n, QStringLiteral("АБОНЕНТ %1").arg(kRecords + 1 - n, 3, 10, QLatin1Char('0')),
                                      1000 + n, n, 1, QStringLiteral("УЛИЦА")));
    return rows;
}

// What the grid told: the kind of each event and the name of what it is about.
struct Told {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};

class GridAccessibleTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the recorder writes here, and the grid can raise
    // events for as long as it lives.
    std::vector<Told> told;
    // Declared before the window, so it is destroyed after it. The window deletes its child grid
    // while the data source the grid is bound to still exists.
    BoundTable bound{backwardsNamed()};
    QWidget window;
    // Created in the constructor's body rather than here, so that the recorder is already in place
    // when the grid is built.
    DBGrid* grid = nullptr;
    QLineEdit* other = new QLineEdit(&window);  // the search box's stand-in
    Table& table = *bound.table;

    GridAccessibleTest()
    {
        // An event may come without an interface. It is still recorded, with NoRole and an empty
        // name, so that its type can be counted.
        setAccessibleEventRecorder([this](QAccessibleEvent& event) {
            QAccessibleInterface* about = event.accessibleInterface();
            told.push_back({event.type(), about ? about->role() : QAccessible::NoRole,
                            about ? about->text(QAccessible::Name) : QString()});
        });
        grid = new DBGrid(&window);
    }
    // The recorder captures this fixture, so it is taken out before the members go. This body runs
    // ahead of the member destructors, and the grid's own destruction is therefore not recorded.
    ~GridAccessibleTest() override { setAccessibleEventRecorder({}); }

    // Qt gives the focus to a widget only in the active window, hence the order: show, activate,
    // then focus. Processing the events at the end lets each test start from a settled grid that
    // has the focus.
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

    QAccessibleInterface* gridInterface() const { return QAccessible::queryAccessibleInterface(grid); }
    QAccessibleTableInterface* tableInterface() const { return gridInterface()->tableInterface(); }

    // The texts the grid shows in a row, column by column.
    QStringList shownRow(int row) const
    {
        QStringList texts;
        // The field is looked up through the grid's column, not the table's own field order, so
        // the texts stay right after a column has been moved.
        for (int c = 0; c < grid->columnCount(); ++c)
            texts.append(textOf(table.WindowRow(row)[grid->columnField(c).id]));
        return texts;
    }

    static QStringList names(const QList<QAccessibleInterface*>& cells)
    {
        QStringList texts;
        for (const QAccessibleInterface* cell : cells)
            texts.append(cell->text(QAccessible::Name));
        return texts;
    }

    // Checks that the interface reads what the grid shows: titles as column
    // headers, every row's texts, the current row selected and, with
    // `focused`, its first cell focused.
    void expectReadsAsShown(bool focused) const
    {
        QAccessibleInterface* iface = gridInterface();
        QAccessibleTableInterface* t = tableInterface();
        // A failed ASSERT leaves only this helper, not the test that called it. The interfaces are
        // checked here because the lines below dereference them.
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->rowCount(), table.WindowRowCount());
        ASSERT_EQ(t->columnCount(), grid->columnCount());
        // The titles count as one more row of children ahead of the data rows: 5 columns and 12
        // rows give (12 + 1) * 5 = 65 children.
        EXPECT_EQ(iface->childCount(), (t->rowCount() + 1) * t->columnCount());
        // The titles are the first children, so a column's number is also the child index of its
        // title.
        for (int c = 0; c < t->columnCount(); ++c) {
            QAccessibleInterface* title = iface->child(c);
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->role(), QAccessible::ColumnHeader);
            EXPECT_EQ(title->text(QAccessible::Name), grid->columnTitle(c));
            EXPECT_EQ(t->columnDescription(c), grid->columnTitle(c));
        }
        for (int r = 0; r < t->rowCount(); ++r) {
            for (int c = 0; c < t->columnCount(); ++c) {
                QAccessibleInterface* cell = t->cellAt(r, c);
                ASSERT_NE(cell, nullptr);
                ASSERT_NE(cell->tableCellInterface(), nullptr);
                EXPECT_EQ(cell->role(), QAccessible::Cell);
                EXPECT_EQ(cell->text(QAccessible::Name), shownRow(r).at(c));
                EXPECT_EQ(cell->tableCellInterface()->rowIndex(), r);
                EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c);
                const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
                ASSERT_EQ(headers.size(), 1);
                EXPECT_EQ(headers.front()->text(QAccessible::Name), grid->columnTitle(c));
                // The title row shifts the cells by one row: with 5 columns the cell in row 2,
                // column 3 is child (2 + 1) * 5 + 3 = 18.
                EXPECT_EQ(iface->indexOfChild(cell), (r + 1) * t->columnCount() + c);
                EXPECT_EQ(cell->parent(), iface);
                const bool current = r == table.CurrentRow();
                EXPECT_EQ(cell->state().selected, current) << r << "," << c;
                // The focused cell is expected in the first column however the row became current,
                // also after the click in the middle of a row.
                EXPECT_EQ(cell->state().focused, focused && current && c == 0) << r << "," << c;
                // A column scrolled out of the grid's sight is found by no point.
                const QRect inSight(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
                // The interface gives rectangles in screen coordinates and childAt takes them too,
                // which is why the viewport was mapped to the screen above.
                const QPoint centre = cell->rect().center();
                EXPECT_EQ(iface->childAt(centre.x(), centre.y()), inSight.contains(centre) ? cell : nullptr);
            }
        }
        // Exactly one row is selected, so this helper needs a table with a current row. The test
        // of the empty directory makes its own checks instead.
        EXPECT_EQ(t->selectedRows(), QList<int>{table.CurrentRow()});
        EXPECT_TRUE(t->isRowSelected(table.CurrentRow()));
        EXPECT_EQ(names(t->selectedCells()), shownRow(table.CurrentRow()));
        if (focused) {
            EXPECT_EQ(iface->focusChild(), t->cellAt(table.CurrentRow(), 0));
        }
    }

    // The texts of the cell the last event of `type` was about; empty when none came.
    std::optional<QString> lastTold(QAccessible::Event type) const
    {
        // Searched from the newest event back, so a move may pass through other records as long as
        // the last thing told is right.
        for (auto it = told.rbegin(); it != told.rend(); ++it) {
            if (it->type == type)
                return it->name;
        }
        // Kept apart from an empty string, which would mean that an event did come but its cell
        // had no name.
        return std::nullopt;
    }
};

TEST_F(GridAccessibleTest, IsATableOfTheRowsShownUnderTheColumnTitlesWithTheCurrentRowSelected)
{
    EXPECT_EQ(gridInterface()->role(), QAccessible::Table);
    // The records outnumber the rows that fit, so the table read is exactly as tall as the grid's
    // visible part.
    EXPECT_EQ(tableInterface()->rowCount(), grid->rowsShown());
    expectReadsAsShown(true);

    // Outside the rows and columns there is nothing.
    EXPECT_EQ(tableInterface()->cellAt(tableInterface()->rowCount(), 0), nullptr);
    EXPECT_EQ(tableInterface()->cellAt(0, grid->columnCount()), nullptr);
    EXPECT_EQ(tableInterface()->cellAt(-1, 0), nullptr);
    EXPECT_EQ(gridInterface()->child(gridInterface()->childCount()), nullptr);

    // A moved column is read in its new place.
    grid->moveColumn(2, 0);
    expectReadsAsShown(true);
}

TEST_F(GridAccessibleTest, EveryKindOfMoveIsReadAndToldWithTheNewCurrentRecord)
{
    // The two flags choose the checks: whether a focus event is expected or forbidden, and whether
    // the current record or the first row shown must differ afterwards.
    struct Move {
        const char* what;
        std::function<void()> act;
        bool fromTheGrid;  // the grid has the focus; otherwise another control does
        bool movesRecord = true;  // sorting keeps the current record and moves the others
    };
    // The order matters, because a move starts where the one before left the table. Home has an
    // effect only away from the first record, and paging up follows the jump to the end. The
    // filter stays on, so it comes last.
    const std::vector<Move> moves = {
        {"arrow key", [&] { pressKey(grid, Qt::Key_Down); }, true},
        {"page key", [&] { pressKey(grid, Qt::Key_PageDown); }, true},
        {"to the end", [&] { pressKey(grid, Qt::Key_End); }, true},
        {"scrolling up past the window", [&] { pressKey(grid, Qt::Key_PageUp); pressKey(grid, Qt::Key_PageUp); }, true},
        {"wheel",
         [&] {
             // An angle of -120 is one notch of the wheel turned towards the user. The event goes
             // to the viewport, with its position given both there and on the screen.
             QWheelEvent wheel(QPointF(50, 50), grid->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(grid->viewport(), &wheel);
         },
         true},
        {"click on a row", [&] { click(grid->viewport(), grid->rowRect(3).center()); }, true},
        {"to the start", [&] { pressKey(grid, Qt::Key_Home); }, true},
        {"lookup from the search box",
         [&] { table.Locate(QStringLiteral("FIO"), QStringLiteral("АБОНЕНТ 042"), {}); }, false},
        {"sorting", [&] { table.SetIndexFieldNames(QStringLiteral("FIO")); table.Refresh(); }, false, false},
        {"filter", [&] { table.SetFilter(QStringLiteral("Ndo = 55")); table.SetFiltered(true); }, false},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        if (move.fromTheGrid)
            grid->setFocus();
        else
            other->setFocus();
        QApplication::processEvents();
        const auto before = table.CurrentRecord()->id;
        const int beforeFirstShown = table.WindowRow(0)[FieldId::N].toInt();
        // Cleared only after the focus change has been processed, so that what the grid told about
        // gaining the focus is not taken for an answer to the move.
        told.clear();

        move.act();
        QApplication::processEvents();

        // Guards against an empty check: if the move did nothing, the grid would still read as
        // shown and the comparison below would prove little.
        if (move.movesRecord)
            ASSERT_NE(table.CurrentRecord()->id, before) << "the move moved nothing";
        else
            ASSERT_NE(table.WindowRow(0)[FieldId::N].toInt(), beforeFirstShown) << "the rows shown stayed";
        expectReadsAsShown(move.fromTheGrid);
        // Selection and focus events are both expected to be about the first cell of the current
        // row, so one text serves for both.
        const QString first = shownRow(table.CurrentRow()).front();
        EXPECT_TRUE(lastTold(QAccessible::TableModelChanged).has_value());
        EXPECT_EQ(lastTold(QAccessible::Selection), first);
        if (move.fromTheGrid)
            EXPECT_EQ(lastTold(QAccessible::Focus), first);
        else
            EXPECT_FALSE(lastTold(QAccessible::Focus).has_value()) << "the focus stays in the search box";
    }
}

TEST_F(GridAccessibleTest, AHeldKeyIsToldOnceWhereItStops)
{
    told.clear();
    // The loop processes no events between the presses. What they cause is told once the queue
    // runs, and then only for the row reached last.
    for (int i = 0; i < 5; ++i)
        pressKey(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(std::count_if(told.begin(), told.end(), [](const Told& t) { return t.type == QAccessible::Focus; }), 1);
    EXPECT_EQ(lastTold(QAccessible::Focus), shownRow(table.CurrentRow()).front());

    // Nothing moved, nothing is told again.
    told.clear();
    table.Refresh();
    QApplication::processEvents();
    EXPECT_FALSE(lastTold(QAccessible::Focus).has_value());
}

TEST_F(GridAccessibleTest, TakingTheFocusReadsTheCurrentRecord)
{
    other->setFocus();
    QApplication::processEvents();
    expectReadsAsShown(false);
    // Drops what was told while the focus moved away, so that the event found below can come only
    // from taking the focus back.
    told.clear();

    grid->setFocus();
    QApplication::processEvents();

    EXPECT_EQ(lastTold(QAccessible::Focus), shownRow(table.CurrentRow()).front());
    expectReadsAsShown(true);
}

TEST_F(GridAccessibleTest, TheDescriptionTellsHowManyRecordsThereAre)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString description;
    };
    // The cases build on one another: the tooltip stays until the filtered case removes it, and
    // closing the table comes last because nothing can be read from it afterwards.
    const std::vector<Case> cases = {
        {"all records", [] {}, QStringLiteral("Записей: 60")},
        {"with a tooltip", [&] { grid->setToolTip(QStringLiteral("Подсказка")); },
         QStringLiteral("Записей: 60. Подсказка")},
        {"filtered",
         [&] {
             // The tooltip of the case before would otherwise be appended to this description.
             grid->setToolTip(QString());
             table.SetFilter(QStringLiteral("Ndo = 55"));
             table.SetFiltered(true);
         },
         QStringLiteral("Включён отбор. Записей в базе данных: 60")},
        {"closed", [&] { table.Close(); }, QString()},
    };
    // Fetched while the table is open and held through all the cases, so that the checks after the
    // loop use an interface obtained before the closing.
    QAccessibleInterface* title = gridInterface()->child(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(gridInterface()->text(QAccessible::Description), c.description);
    }
    // A closed table has no rows and no columns to read, not even the
    // titles a screen reader kept.
    EXPECT_FALSE(title->isValid());
    EXPECT_EQ(title->text(QAccessible::Name), QString());
    EXPECT_EQ(tableInterface()->rowCount(), 0);
    EXPECT_EQ(gridInterface()->childCount(), 0);
    EXPECT_EQ(tableInterface()->cellAt(0, 0), nullptr);
}

TEST_F(GridAccessibleTest, SelectingARowMakesItsRecordCurrent)
{
    ASSERT_TRUE(tableInterface()->selectRow(4));
    QApplication::processEvents();
    EXPECT_EQ(table.CurrentRow(), 4);
    expectReadsAsShown(true);

    // Three requests are refused with false: a row one past the last shown, a whole column, and
    // taking the selection off the current row.
    EXPECT_FALSE(tableInterface()->selectRow(tableInterface()->rowCount()));
    EXPECT_FALSE(tableInterface()->selectColumn(0));
    EXPECT_FALSE(tableInterface()->unselectRow(4));
}

TEST(GridAccessibleEmptyTest, AnEmptyDirectoryIsReadAsItsColumnTitlesAlone)
{
    // The inner braces are the empty list of records.
    BoundTable bound{{}};
    QWidget window;
    auto* grid = new DBGrid(&window);
    grid->setGeometry(0, 0, 689, 281);
    grid->SetDataSource(&bound.source);
    window.show();
    grid->setFocus();
    QApplication::processEvents();

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid);
    QAccessibleTableInterface* t = iface->tableInterface();
    EXPECT_EQ(t->rowCount(), 0);
    // With no rows the sum (0 + 1) * columns leaves just the titles.
    EXPECT_EQ(iface->childCount(), grid->columnCount());
    EXPECT_TRUE(t->selectedRows().isEmpty());
    EXPECT_TRUE(t->selectedCells().isEmpty());
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Записей: 0"));
    for (int c = 0; c < grid->columnCount(); ++c)
        EXPECT_EQ(iface->child(c)->text(QAccessible::Name), grid->columnTitle(c));
    EXPECT_FALSE(t->selectRow(0));
}

TEST(GridAccessibleLifetimeTest, CellsKeptByAScreenReaderOutliveTheirGridHarmlessly)
{
    BoundTable bound{numberedSubscribers(5)};
    // Only the number is kept beyond the block, since a pointer to the cell could not be used once
    // the grid is gone.
    QAccessible::Id cellId = 0;
    {
        QWidget window;
        auto* grid = new DBGrid(&window);
        grid->setGeometry(0, 0, 689, 281);
        grid->SetDataSource(&bound.source);
        window.show();
        QApplication::processEvents();
        // A cell of the second row, so that narrowing the window to one row below takes it out of
        // sight while the grid still lives.
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(grid)->tableInterface()->cellAt(1, 1);
        ASSERT_NE(cell, nullptr);
        cellId = QAccessible::uniqueId(cell);
        // Rows that are no longer shown are no longer valid.
        bound.table->SetWindowSize(1);
        EXPECT_FALSE(cell->isValid());
        EXPECT_EQ(cell->text(QAccessible::Name), QString());
    }
    // The window's end deleted the grid. Its cell must have been removed from Qt's registry as
    // well, so that the old number leads to nothing.
    EXPECT_EQ(QAccessible::accessibleInterface(cellId), nullptr);
}

}  // namespace
}  // namespace tarvik::testing
