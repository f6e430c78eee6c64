// The grid through Qt's accessibility interfaces, as a screen reader sees it.
#include "widgets/DBGridAccessible.h"

#include "directory/Field.h"
#include "directory/Table.h"
#include "errors/Error.h"
#include "platform/Application.h"
#include "widgets/DBGrid.h"

#include <QWindow>

namespace tarvik {

namespace {

// The one recorder shared by listening() and send(). It starts empty, which means events go to Qt.
AccessibleEventRecorder& installedRecorder()
{
    static AccessibleEventRecorder recorder;
    return recorder;
}

bool listening()
{
    // An installed recorder counts as a listener, so events are produced even when no assistive
    // technology is active.
    return installedRecorder() || QAccessible::isActive();
}

void send(QAccessibleEvent& event)
{
    if (installedRecorder())
        installedRecorder()(event);
    else
        QAccessible::updateAccessibility(&event);
}

// Null unless the grid has a source whose table is open. Callers take null as "nothing shown", so
// a closed table reads as a grid without rows or columns.
Table* openTableOf(const DBGrid* grid)
{
    if (!grid || !grid->GetDataSource())
        return nullptr;
    Table* table = grid->GetDataSource()->DataSet();
    return table && table->Active() ? table : nullptr;
}

// The text a cell shows; empty outside the rows shown.
QString shownText(const DBGrid* grid, int row, int column)
{
    const Table* table = openTableOf(grid);
    if (!table || row < 0 || row >= table->WindowRowCount() || column < 0 || column >= grid->columnCount())
        return QString();
    // The value is looked up by the field's id, not by the column number, so the text stays right
    // after columns are moved.
    return textOf(table->WindowRow(row)[grid->columnField(column).id]);
}

// One cell of the grid, or with row -1 a column's title. It stands for a
// place, not a record: it reads whatever the grid shows there now.
class DBGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    DBGridCellAccessible(DBGrid* grid, int row, int column) : grid_(grid), row_(row), column_(column) {}

    bool isValid() const override
    {
        const Table* table = openTableOf(grid_);
        // A title has row -1 and so stays valid in an open table without rows. If the window
        // shrinks from 10 rows to 6, the cells of rows 6 to 9 turn invalid but are kept, and they
        // serve again when it grows back.
        return table && column_ < grid_->columnCount() && row_ < table->WindowRowCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return grid_ ? grid_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !isValid())
            return QString();
        return row_ < 0 ? grid_->columnTitle(column_) : shownText(grid_, row_, column_);
    }
    void setText(QAccessible::Text, const QString&) override {}  // the grid never edits

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect title = grid_->titleRect(column_);
        // A cell takes its horizontal place from its column's title and its vertical place from
        // its row, so both follow scrolling and resized columns.
        const QRect place = row_ < 0 ? title : QRect(title.left(), grid_->rowRect(row_).top(), title.width(),
                                                     grid_->rowHeight());
        QWidget* viewport = grid_->viewport();
        return QRect(viewport->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override { return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect shown = grid_->viewport()->rect();
        const QRect title = grid_->titleRect(column_);
        state.invisible = !grid_->isVisible();
        // Only sideways scrolling is tested: a title spanning 0 to 99, scrolled by 150, ends at
        // -51 and is offscreen when the viewport starts at 0.
        state.offscreen = title.right() < shown.left() || title.left() > shown.right();
        state.readOnly = true;
        if (row_ >= 0) {
            state.selectable = true;
            state.focusable = true;
            state.selected = isSelected();
            // The first cell stands for the whole row's focus. This has to agree with focusChild()
            // and announceCurrent(), which also use column 0.
            state.focused = state.selected && column_ == 0 && grid_->hasFocus();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // A title does not offer the cell interface, as its row of -1 is no table row. The cast
        // matters: the second base lies at another address than the object's first, and a void
        // pointer would lose that.
        if (type == QAccessible::TableCellInterface && row_ >= 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        const Table* table = openTableOf(grid_);
        // The test for row 0 or above keeps a title from counting as selected when the table has
        // no current row and reports -1.
        return table && row_ >= 0 && row_ == table->CurrentRow();
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        auto* table = dynamic_cast<DBGridAccessible*>(parent());
        QAccessibleInterface* title = table ? table->columnTitle(column_) : nullptr;
        return title ? QList<QAccessibleInterface*>{title} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    const DBGrid* grid() const { return grid_; }

private:
    // Turns null when the grid is destroyed; openTableOf then gives null and the cell reads as
    // invalid.
    QPointer<DBGrid> grid_;
    int row_;
    int column_;
};

QAccessibleInterface* gridFactory(const QString& className, QObject* object)
{
    // Qt asks with the object's class name and then those of its base classes, so a class derived
    // from DBGrid also arrives here under DBGrid's name.
    if (className != QLatin1String(DBGrid::staticMetaObject.className()))
        return nullptr;
    auto* grid = qobject_cast<DBGrid*>(object);
    return grid ? new DBGridAccessible(grid) : nullptr;
}

}  // namespace

void setAccessibleEventRecorder(AccessibleEventRecorder recorder)
{
    installedRecorder() = std::move(recorder);
}

// ---- The table ------------------------------------------------------------------

DBGridAccessible::DBGridAccessible(DBGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

DBGridAccessible::~DBGridAccessible()
{
    // Deleting by id removes the cell from Qt's registry and frees it; an interface registered by
    // hand is not tied to an object that would do so.
    for (const auto& [place, id] : cells_)
        QAccessible::deleteAccessibleInterface(id);
}

DBGrid* DBGridAccessible::grid() const
{
    // The constructor accepts only a DBGrid, so the widget's type is certain.
    return static_cast<DBGrid*>(widget());
}

Table* DBGridAccessible::openTable() const
{
    return openTableOf(grid());
}

void* DBGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString DBGridAccessible::text(QAccessible::Text type) const
{
    QString text = QAccessibleWidget::text(type);
    if (type != QAccessible::Description)
        return text;
    // How many records there are: the store's count, which a filter does not
    // narrow; a count the store cannot give now is left out.
    QString count;
    if (Table* table = openTable()) {
        // Only Error is caught: the description then goes out without a count, as it does for a
        // negative one.
        try {
            if (const int records = table->RecordCount(); records >= 0) {
                count = table->Filtered()
                            ? QStringLiteral("Включён отбор. Записей в базе данных: %1").arg(records)
                            : QStringLiteral("Записей: %1").arg(records);
            }
        } catch (const Error&) {
        }
    }
    // The separator is added only between two non-empty parts; otherwise whichever part exists is
    // returned alone.
    if (count.isEmpty() || text.isEmpty())
        return count + text;
    return count + QStringLiteral(". ") + text;
}

int DBGridAccessible::columnCount() const
{
    return openTable() ? grid()->columnCount() : 0;
}

int DBGridAccessible::rowCount() const
{
    const Table* table = openTable();
    return table ? table->WindowRowCount() : 0;
}

int DBGridAccessible::childCount() const
{
    // The extra row is the titles: 4 rows shown in 3 columns make 15 children.
    return (rowCount() + 1) * columnCount();
}

QAccessibleInterface* DBGridAccessible::child(int index) const
{
    const int columns = columnCount();
    // Without columns the divisions below would be by zero. An index past the end is turned away
    // by cell().
    if (index < 0 || columns == 0)
        return nullptr;
    // Titles come first, then the rows from left to right. With 3 columns, index 2 is the title of
    // column 2, and index 7 gives row 7 / 3 - 1 = 1, column 1.
    return cell(index / columns - 1, index % columns);
}

int DBGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = dynamic_cast<const DBGridCellAccessible*>(child);
    // Cells of another grid and cells whose place is no longer shown have no index here.
    if (!cell || cell->grid() != grid() || !cell->isValid())
        return -1;
    // The inverse of child(): row 1, column 1 of 3 columns gives 2 * 3 + 1 = 7. The two must
    // change together.
    return (cell->rowIndex() + 1) * columnCount() + cell->columnIndex();
}

QAccessibleInterface* DBGridAccessible::childAt(int x, int y) const
{
    const DBGrid* g = grid();
    // Measured from where the cells say they are (mapFromGlobal is not
    // always its inverse before the window system has placed the window).
    const QPoint at = QPoint(x, y) - g->viewport()->mapToGlobal(QPoint(0, 0));
    if (!g->viewport()->rect().contains(at))
        return nullptr;
    int column = -1;
    for (int c = 0; c < columnCount(); ++c) {
        if (at.x() >= g->titleRect(c).left() && at.x() <= g->titleRect(c).right())
            column = c;
    }
    if (column < 0)
        return nullptr;
    if (at.y() < g->titleHeight())
        return cell(-1, column);
    // A point below the last filled row gives a row number past the end, for which cell() returns
    // null.
    return cell((at.y() - g->titleHeight()) / g->rowHeight(), column);
}

QAccessibleInterface* DBGridAccessible::focusChild() const
{
    const Table* table = openTable();
    if (table && grid()->hasFocus() && table->CurrentRow() >= 0)
        return cell(table->CurrentRow(), 0);
    return QAccessibleWidget::focusChild();
}

QAccessibleInterface* DBGridAccessible::cellAt(int row, int column) const
{
    // Row -1 is refused here although cell() accepts it, so that titles are reached only through
    // columnTitle(), child() and childAt().
    return row >= 0 ? cell(row, column) : nullptr;
}

QAccessibleInterface* DBGridAccessible::columnTitle(int column) const
{
    return cell(-1, column);
}

// Returns the one interface for a place, making it on first use; null outside the titles and the
// rows shown. Asking again gives the same object, so a screen reader can recognise a cell it has
// met.
QAccessibleInterface* DBGridAccessible::cell(int row, int column) const
{
    if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    const auto place = std::make_pair(row, column);
    if (const auto found = cells_.find(place); found != cells_.end()) {
        // A remembered id may no longer lead to an interface; a new cell is then made and its id
        // replaces the old one.
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second))
            return known;
    }
    auto* made = new DBGridCellAccessible(grid(), row, column);
    cells_[place] = QAccessible::registerAccessibleInterface(made);
    return made;
}

int DBGridAccessible::selectedCellCount() const
{
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> DBGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> selected;
    for (const int row : selectedRows()) {
        for (int c = 0; c < columnCount(); ++c)
            selected.append(cell(row, c));
    }
    return selected;
}

QString DBGridAccessible::columnDescription(int column) const
{
    return column >= 0 && column < columnCount() ? grid()->columnTitle(column) : QString();
}

QString DBGridAccessible::rowDescription(int) const
{
    return QString();
}

int DBGridAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> DBGridAccessible::selectedRows() const
{
    const Table* table = openTable();
    // At most one row is ever selected, the current one, so the selected cells are exactly that
    // row's.
    if (!table || table->CurrentRow() < 0)
        return {};
    return {table->CurrentRow()};
}

bool DBGridAccessible::isRowSelected(int row) const
{
    const Table* table = openTable();
    return table && row >= 0 && row == table->CurrentRow();
}

bool DBGridAccessible::selectRow(int row)
{
    // True means only that the request was taken: the record moves later, and that move can still
    // fail.
    if (row < 0 || row >= rowCount())
        return false;
    // Asked from the screen reader's call: the move, and any box it shows,
    // comes once that call has been answered.
    QMetaObject::invokeMethod(
        grid(),
        [grid = grid(), row] {
            reportFailures([&] {
                // Checked again because the table may have closed or its window shrunk since the
                // request was queued. The grid is the call's context, so nothing runs if it has
                // been destroyed.
                if (Table* table = openTableOf(grid); table && row < table->WindowRowCount())
                    table->SetCurrentRow(row);
            });
        },
        Qt::QueuedConnection);
    return true;
}

void DBGridAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // Cells stand for places and read what is shown there when asked, so
    // there is nothing to renew.
}

// ---- Announcements --------------------------------------------------------------

DBGridAnnouncer::DBGridAnnouncer(DBGrid& grid) : grid_(grid)
{
    // Each grid makes an announcer, but the static initialiser runs once, so the factory is
    // installed a single time for the program.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    (void)installed;
}

void DBGridAnnouncer::schedule()
{
    // With no listener nothing is queued, so a grid that nobody reads does no work here beyond
    // this test.
    if (pending_ || !listening())
        return;
    pending_ = true;
    // A held key moves many times before the grid is painted: the record
    // read is the one it stops at. Posted, not timed, so it comes with the
    // next round of the event loop whatever the timers do.
    QMetaObject::invokeMethod(
        &grid_,
        [this] {
            // Cleared first, so that a change arriving during the announcement queues another one.
            // The announcer belongs to the grid, and the grid is the call's context, so the call
            // is dropped with them.
            pending_ = false;
            announce();
        },
        Qt::QueuedConnection);
}

void DBGridAnnouncer::focusIn()
{
    if (!listening())
        return;
    // Remembered before reading: announceCurrent takes the row from announced_, and a queued
    // announce() that finds nothing changed since will not read the record twice.
    announced_ = shown();
    announceCurrent(true);
}

DBGridAnnouncer::Shown DBGridAnnouncer::shown() const
{
    Shown now;
    const Table* table = openTableOf(&grid_);
    if (!table)
        return now;
    for (int r = 0; r < table->WindowRowCount(); ++r)
        now.ids.push_back(table->WindowRow(r).id);
    now.current = table->CurrentRow();
    // Without a current row the texts are empty, one for each column, as shownText refuses row -1.
    for (int c = 0; c < grid_.columnCount(); ++c)
        now.texts.append(shownText(&grid_, now.current, c));
    return now;
}

void DBGridAnnouncer::announce()
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid_);
    // Listening is tested again because it may have ended between the queuing and this call.
    if (!table || !listening())
        return;
    // The reset goes out even when the rows compare equal; only the reading of the current record
    // is held back by the comparison below.
    QAccessibleTableModelChangeEvent reset(table, QAccessibleTableModelChangeEvent::ModelReset);
    send(reset);
    const Shown now = shown();
    // Covers the rows' ids, the current row and its texts. Moving from row 2 to row 3 is
    // announced, while a changed value in a row that is not current is not read out.
    if (now == announced_)
        return;
    announced_ = now;
    announceCurrent(grid_.hasFocus());
}

void DBGridAnnouncer::announceCurrent(bool focused)
{
    auto* table = dynamic_cast<DBGridAccessible*>(QAccessible::queryAccessibleInterface(&grid_));
    // A current row of -1 gives no cell, and then no event is sent.
    QAccessibleInterface* current = table && announced_.current >= 0 ? table->cellAt(announced_.current, 0) : nullptr;
    if (!current)
        return;
    // Focus is claimed only when the grid has it, or it would draw the reader away from the
    // control in use. The selection event follows in both cases.
    if (focused) {
        QAccessibleEvent focus(current, QAccessible::Focus);
        send(focus);
    }
    QAccessibleEvent selection(current, QAccessible::Selection);
    send(selection);
}

}  // namespace tarvik
