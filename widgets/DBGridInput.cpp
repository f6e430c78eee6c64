// The grid's keys and mouse: moving the current record, the grid's own
// confirmed deletion (Ctrl+Del), cancelling an untouched insertion when the
// focus leaves, resizing and moving columns in the title row.
#include "widgets/DBGrid.h"

#include "directory/Table.h"
#include "widgets/DBGridAccessible.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace tarvik {

namespace {

constexpr int kBorderGrip = 3;  // pixels either side of a title border that grab it
constexpr int kMinimumWidth = 4;

}  // namespace

// ---- Keys -----------------------------------------------------------------------

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown)
        OnKeyDown(event);
    // Keys stay in the grid, as the window's own keys are the form's business.
    event->accept();
    if (!tableOpen())
        return;
    if (event->modifiers() & Qt::AltModifier)
        return;
    moveByKey(event);
}

void DBGrid::moveByKey(QKeyEvent* event)
{
    Table* t = table();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        if (ctrl)
            t->SetCurrentRow(0);
        else
            t->MoveBy(-1);
        break;
    case Qt::Key_Down:
        if (ctrl)
            t->SetCurrentRow(t->WindowRowCount() - 1);
        else
            t->MoveBy(1);
        break;
    case Qt::Key_Left:
        t->MoveBy(-1);
        break;
    case Qt::Key_Right:
        t->MoveBy(1);
        break;
    case Qt::Key_PageUp:
        if (ctrl)
            t->SetCurrentRow(0);
        else
            t->MoveBy(-rowsShown());
        break;
    case Qt::Key_PageDown:
        if (ctrl)
            t->SetCurrentRow(t->WindowRowCount() - 1);
        else
            t->MoveBy(rowsShown());
        break;
    case Qt::Key_Home:
        t->First();
        break;
    case Qt::Key_End:
        t->Last();
        break;
    case Qt::Key_Tab:
        if (!ctrl)
            tabAcross(!shift);
        break;
    case Qt::Key_Backtab:
        if (!ctrl)
            tabAcross(false);
        break;
    case Qt::Key_Delete:
        if (ctrl)
            confirmAndDelete();
        break;
    default:
        break;  // Insert among them: the grid never edits
    }
}

// Tab: the next column of the current record, from the last column on to the
// first column of the next record; Shift+Tab the other way. Past the last
// record (or before the first) nothing moves: the grid never appends.
void DBGrid::tabAcross(bool forward)
{
    const int last = columns_.count() - 1;
    if (last < 0)
        return;
    if (forward ? currentColumn_ < last : currentColumn_ > 0) {
        setCurrentColumn(currentColumn_ + (forward ? 1 : -1));
        return;
    }
    Table* t = table();
    const std::optional<Bookmark> before = t->GetBookmark();
    t->MoveBy(forward ? 1 : -1);
    if (t->GetBookmark() != before)
        setCurrentColumn(forward ? 0 : last);
}

void DBGrid::setCurrentColumn(int column)
{
    currentColumn_ = std::clamp(column, 0, std::max(0, columns_.count() - 1));
    if (columns_.count() == 0)
        return;
    QScrollBar* bar = horizontalScrollBar();
    const int left = columns_.left(currentColumn_);
    const int right = left + columns_.width(currentColumn_);
    if (left < bar->value())
        bar->setValue(left);
    else if (right > bar->value() + viewport()->width())
        bar->setValue(std::min(left, right - viewport()->width()));
}

void DBGrid::confirmAndDelete()
{
    Table* t = table();
    if (t->IsEmpty())
        return;
    if (OnConfirmDelete && OnConfirmDelete())
        t->Delete();
}

bool DBGrid::focusNextPrevChild(bool)
{
    return false;  // Tab and Shift+Tab move across the columns and records instead
}

// ---- Focus ----------------------------------------------------------------------

void DBGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    announcer_->focusIn();
}

void DBGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
    // Only a move to another control of the window counts as leaving the
    // grid: not a modal dialog or a menu opening over it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    Table* t = table();
    if (t && t->Active() && t->State() == TableState::Insert && !t->Modified())
        t->Cancel();
}

// ---- Mouse ----------------------------------------------------------------------

int DBGrid::titleBorderAt(int x) const
{
    int found = -1;
    for (int c = 0; c < columns_.count(); ++c) {
        const int border = columnLeft(c) + columns_.width(c);
        if (std::abs(x - border) <= kBorderGrip)
            found = c;
    }
    return found;
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (at.y() < titleHeight()) {
        if (event->button() != Qt::LeftButton)
            return;
        dragStartX_ = at.x();
        dragMoved_ = false;
        if (const int border = titleBorderAt(at.x()); border >= 0) {
            drag_ = Drag::Resize;
            dragColumn_ = border;
            dragStartWidth_ = columns_.width(border);
        } else if (const int column = columns_.columnAt(at.x() + horizontalScrollBar()->value()); column >= 0) {
            drag_ = Drag::Move;
            dragColumn_ = column;
            dropColumn_ = column;
        }
        return;
    }
    if (const int row = dataRowAt(at.y()); row >= 0) {
        table()->SetCurrentRow(row);
        if (const int column = columns_.columnAt(at.x() + horizontalScrollBar()->value()); column >= 0)
            currentColumn_ = column;
    }
}

void DBGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
    const QPoint at = event->position().toPoint();
    switch (drag_) {
    case Drag::Resize:
        setColumnWidth(dragColumn_, std::max(kMinimumWidth, dragStartWidth_ + at.x() - dragStartX_));
        return;
    case Drag::Move:
        if (std::abs(at.x() - dragStartX_) >= QApplication::startDragDistance())
            dragMoved_ = true;
        if (dragMoved_) {
            const int column = columns_.columnAt(at.x() + horizontalScrollBar()->value());
            dropColumn_ = column >= 0 ? column : (at.x() < columnLeft(0) ? 0 : columns_.count() - 1);
            viewport()->update();
        }
        return;
    case Drag::None:
        break;
    }
    if (at.y() < titleHeight() && titleBorderAt(at.x()) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();  // the grid's own pointer shows through
}

void DBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Drag finished = drag_;
    drag_ = Drag::None;
    if (finished == Drag::Move && dragMoved_ && dropColumn_ != dragColumn_)
        moveColumn(dragColumn_, dropColumn_);
    viewport()->update();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    if (titleBorderAt(event->position().toPoint().x()) >= 0 && event->position().y() < titleHeight())
        return;
    if (const int row = dataRowAt(event->position().toPoint().y()); row >= 0)
        table()->SetCurrentRow(row);
    if (OnDblClick)
        OnDblClick();
}

void DBGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (PopupMenu)
        PopupMenu->exec(event->globalPos());
    event->accept();
}

void DBGrid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    Table* t = table();
    const int delta = event->angleDelta().y();
    if (delta == 0 || !t || !t->Active())
        return;
    t->MoveBy(delta > 0 ? -1 : 1);
}

bool DBGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the scroll bar moves the record, like the wheel over the rows.
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace tarvik
