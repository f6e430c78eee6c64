#pragma once

#include "directory/TableListener.h"
#include "widgets/DataSource.h"
#include "widgets/GridColumns.h"
#include "widgets/SourceBinding.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <functional>
#include <memory>

class QMenu;

namespace tarvik {

class DBGridAnnouncer;
class Table;
struct Field;

// The data grid: paints the table's window of rows (never a model of the
// whole view, so it stays instant at any size), one column per visible field
// in the table's field order. Whole-row selection, no editing, no indicator
// column. Errors of the table inside key and mouse handlers are not caught
// here: they reach the application, which shows them.
class DBGrid : public QAbstractScrollArea, private TableListener {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void SetDataSource(DataSource* source);
    DataSource* GetDataSource() const { return binding_.source(); }

    // Runs for every key before the grid's own handling (the form's KeyDown).
    std::function<void(QKeyEvent*)> OnKeyDown;
    // A left double click anywhere in the grid.
    std::function<void()> OnDblClick;
    // Every pointer move over the grid.
    std::function<void(QMouseEvent*)> OnMouseMove;
    // Asked before Ctrl+Del deletes the current record: the form shows the
    // confirmation and answers whether to delete. Unset, nothing is deleted.
    std::function<bool()> OnConfirmDelete;
    // Shown on a right click, after the clicked row became current. Not owned.
    QMenu* PopupMenu = nullptr;

    // Columns, in the order shown.
    int columnCount() const;
    Field& columnField(int column) const;
    QString columnTitle(int column) const;
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // Moves a column, and its field in the table's field order.
    void moveColumn(int from, int to);
    // The column that Tab and Shift+Tab move across (whole rows stay
    // selected); scrolled into view when set.
    int currentColumn() const { return currentColumn_; }
    void setCurrentColumn(int column);

    QFont cellFont() const { return cellFont_; }
    QFont titleFont() const { return titleFont_; }
    int titleHeight() const;
    int rowHeight() const;
    // The number of whole data rows that fit: the table's window size.
    int rowsShown() const;
    // In viewport coordinates.
    QRect rowRect(int row) const;
    QRect titleRect(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void stateChanged() override;
    void viewChanged() override;
    void scrolled() override;
    void recordChanged(std::optional<FieldId> field) override;

    Table* table() const { return binding_.table(); }
    bool tableOpen() const;
    // Lays the columns out afresh for the bound table and sizes its window.
    void rebind();
    void rebuildColumns();
    void fitWindowToRows();
    void updateHorizontalRange();
    void scheduleThumbUpdate();
    void updateThumb();
    void onScrollAction(int action);
    void onThumbDragged(int position);

    // Painting.
    void paintTitles(QPainter& painter);
    void paintRows(QPainter& painter);
    int columnLeft(int column) const;  // viewport x, scrolled
    int dataRowAt(int y) const;        // -1 outside the filled rows
    int titleBorderAt(int x) const;    // column whose right border is under x; -1

    // Keys.
    void moveByKey(QKeyEvent* event);
    void tabAcross(bool forward);
    void confirmAndDelete();

    SourceBinding binding_;
    GridColumns columns_;
    QFont cellFont_;
    QFont titleFont_;
    bool thumbUpdatePending_ = false;
    int currentColumn_ = 0;

    // A drag in the title row.
    enum class Drag { None, Resize, Move };
    Drag drag_ = Drag::None;
    int dragColumn_ = -1;
    int dragStartX_ = 0;
    int dragStartWidth_ = 0;
    bool dragMoved_ = false;
    int dropColumn_ = -1;

    std::unique_ptr<DBGridAnnouncer> announcer_;  // what a screen reader is told
};

}  // namespace tarvik
