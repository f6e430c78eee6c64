#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tarvik {

class DBGrid;
class Table;

// The grid as a screen reader reads it: a table whose rows are the rows the
// grid shows, whose column headers are the column titles and whose cells
// hold the texts shown; the current row is selected and, while the grid has
// the keyboard focus, its first cell is focused. The description says how
// many records there are. Qt makes one for every DBGrid through the factory
// that DBGridAnnouncer installs.
class DBGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit DBGridAccessible(DBGrid* grid);
    ~DBGridAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Rows are those shown; row -1 of a column is its title.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    QAccessibleInterface* columnTitle(int column) const;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // Selecting a row makes its record current, as a click on it does.
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    DBGrid* grid() const;
    Table* openTable() const;
    QAccessibleInterface* cell(int row, int column) const;

    // The cells made so far, by row and column; owned by Qt's registry,
    // removed from it here. A cell reads whatever stands at its place.
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

// Tells a screen reader what the grid shows once a burst of changes has
// settled: the rows shown afresh, and the current record focused (selected,
// while another control holds the focus, as when the search box moves it).
// Silent unless assistive technology is listening.
class DBGridAnnouncer {
public:
    explicit DBGridAnnouncer(DBGrid& grid);

    // The table told the grid that something changed.
    void schedule();
    // The grid took the keyboard focus: its current record is read at once.
    void focusIn();

private:
    void announce();
    void announceCurrent(bool focused);

    struct Shown {
        std::vector<std::int64_t> ids;  // the records of the rows shown
        int current = -1;
        QStringList texts;  // the current record as shown
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const;

    DBGrid& grid_;  // Not owned: the grid that owns this announcer.
    bool pending_ = false;
    Shown announced_;
};

// Where the grid's accessibility events go: to Qt's accessibility update, or
// to a recorder that a test installs (an empty one brings back Qt's).
using AccessibleEventRecorder = std::function<void(QAccessibleEvent& event)>;
void setAccessibleEventRecorder(AccessibleEventRecorder recorder);

}  // namespace tarvik
