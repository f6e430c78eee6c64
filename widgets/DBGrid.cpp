/*
 * Lays out the grid's columns and rows, sizes the table's window to the rows that fit, and ties
 * the vertical scroll bar to the table's records rather than to pixels. Notices from the table
 * only ask for a repaint and queue later work: the announcer's report, the thumb's position, and
 * after a state change the column layout and window size. Bar actions and thumb drags run the
 * other way and move the table's record. The column layout lasts until rebind clears it, so
 * refreshes in between keep the widths.
 */
#include "widgets/DBGrid.h"

#include <algorithm>

#include "directory/Table.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "widgets/DBGridAccessible.h"
#include "widgets/DataSource.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

namespace tarvik {

namespace {

// The thumb shows an estimate of the position in the view, 0 to 1, in these steps.
constexpr int kThumbRange = 1000;

}  // namespace

DBGrid::DBGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      binding_(this, this, [this] { rebind(); }),
      cellFont_(namedFont(QStringLiteral("MS Sans Serif"), 11)),
      titleFont_(namedFont(QStringLiteral("Monotype Corsiva"), 16, FontStyle{.italic = true})),
      announcer_(std::make_unique<DBGridAnnouncer>(*this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and OnMouseMove would
    // miss plain hovering.
    viewport()->setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, kThumbRange);
    bar->setSingleStep(1);
    bar->setPageStep(kThumbRange / 20);
    bar->setEnabled(false);
    bar->installEventFilter(this);
    // Qt emits this before the bar's value takes up the new slider position, so onScrollAction can
    // still replace that position.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        reportFailures([&] { onScrollAction(action); });
    });
    connect(bar, &QAbstractSlider::sliderMoved, this, [this](int position) {
        reportFailures([&] { onThumbDragged(position); });
    });
    // updateThumb leaves a held thumb alone, so its release has to ask for the update that was
    // skipped.
    connect(bar, &QAbstractSlider::sliderReleased, this, &DBGrid::scheduleThumbUpdate);
    horizontalScrollBar()->setSingleStep(20);
}

DBGrid::~DBGrid() = default;

void DBGrid::SetDataSource(DataSource* source)
{
    binding_.setSource(source);
}

void DBGrid::rebind()
{
    // The layout must be emptied first: rebuildColumns lays out only when there are no columns,
    // and would otherwise keep those of the former table.
    columns_.clear();
    rebuildColumns();
    fitWindowToRows();
}

bool DBGrid::tableOpen() const
{
    const Table* t = table();
    return t && t->Active();
}

// ---- Columns ----------------------------------------------------------------

int DBGrid::columnCount() const
{
    return columns_.count();
}

// Needs a bound table and a column within columnCount(); neither is checked here.
Field& DBGrid::columnField(int column) const
{
    return table()->FieldById(columns_.field(column));
}

QString DBGrid::columnTitle(int column) const
{
    return columnField(column).DisplayName();
}

int DBGrid::columnWidth(int column) const
{
    return columns_.width(column);
}

void DBGrid::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columns_.count())
        return;
    columns_.setWidth(column, width);
    updateHorizontalRange();
    viewport()->update();
}

void DBGrid::moveColumn(int from, int to)
{
    if (Table* t = table())
        columns_.move(*t, from, to, cellFont_, titleFont_);
    viewport()->update();
}

void DBGrid::rebuildColumns()
{
    if (const Table* t = table(); t && columns_.count() == 0)
        columns_.rebuild(*t, cellFont_, titleFont_);
    // Keeps the Tab column inside the new layout: with 3 columns a current column of 5 becomes 2,
    // and with none it becomes 0.
    currentColumn_ = std::min(currentColumn_, std::max(0, columns_.count() - 1));
    updateHorizontalRange();
    viewport()->update();
}

// ---- Rows -------------------------------------------------------------------

int DBGrid::titleHeight() const
{
    return QFontMetrics(titleFont_).height() + 4 + 1;
}

int DBGrid::rowHeight() const
{
    return QFontMetrics(cellFont_).height() + 3 + 1;
}

int DBGrid::rowsShown() const
{
    // A partly visible row is not counted: a viewport of 200 with a title of 25 and rows of 20
    // gives 175 / 20 = 8. At least one row is reported, however small the viewport.
    return std::max(1, (viewport()->height() - titleHeight()) / rowHeight());
}

QRect DBGrid::rowRect(int row) const
{
    return QRect(0, titleHeight() + row * rowHeight(), viewport()->width(), rowHeight());
}

QRect DBGrid::titleRect(int column) const
{
    return QRect(columnLeft(column), 0, columns_.width(column), titleHeight());
}

int DBGrid::columnLeft(int column) const
{
    // Scrolled coordinates, so negative for a column that starts left of the viewport: a left of
    // 150 scrolled by 200 gives -50.
    return columns_.left(column) - horizontalScrollBar()->value();
}

int DBGrid::dataRowAt(int y) const
{
    const Table* t = table();
    // The title has to be ruled out before dividing: integer division rounds toward zero, so a y
    // just above the first row would otherwise count as row 0.
    if (!tableOpen() || y < titleHeight())
        return -1;
    const int row = (y - titleHeight()) / rowHeight();
    return row < t->WindowRowCount() ? row : -1;
}

void DBGrid::fitWindowToRows()
{
    Table* t = table();
    // A closed table is left alone; stateChanged comes back here once the opening is done.
    if (t && t->Active() && t->WindowSize() != rowsShown())
        t->SetWindowSize(rowsShown());
}

void DBGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateHorizontalRange();
    fitWindowToRows();
}

void DBGrid::updateHorizontalRange()
{
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, std::max(0, columns_.totalWidth() - viewport()->width()));
    bar->setPageStep(std::max(1, viewport()->width()));
}

void DBGrid::scrollContentsBy(int dx, int)
{
    // Only the horizontal bar scrolls pixels; the vertical one moves the record.
    if (dx != 0)
        viewport()->update();
}

// ---- What the table tells ---------------------------------------------------------

void DBGrid::stateChanged()
{
    announcer_->schedule();
    // The table may be opening right now: size the window once it is done.
    QTimer::singleShot(0, this, [this] {
        // The grid is the timer's context object, so this does not run once the grid is destroyed.
        reportFailures([this] {
            rebuildColumns();
            fitWindowToRows();
        });
    });
    viewport()->update();
    scheduleThumbUpdate();
}

void DBGrid::viewChanged()
{
    announcer_->schedule();
    viewport()->update();
    scheduleThumbUpdate();
}

void DBGrid::scrolled()
{
    announcer_->schedule();
    viewport()->update();
    scheduleThumbUpdate();
}

void DBGrid::recordChanged(std::optional<FieldId>)
{
    announcer_->schedule();
    viewport()->update();
}

// ---- The vertical scroll bar --------------------------------------------------------

// Moves come in bursts (a held key): the estimate is read once they settle.
void DBGrid::scheduleThumbUpdate()
{
    if (thumbUpdatePending_)
        return;
    thumbUpdatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so that a failure or a new notice during it cannot block
        // later updates.
        thumbUpdatePending_ = false;
        reportFailures([this] { updateThumb(); });
    });
}

void DBGrid::updateThumb()
{
    QScrollBar* bar = verticalScrollBar();
    Table* t = table();
    const bool movable = t && t->Active() && !t->IsEmpty();
    bar->setEnabled(movable);
    if (bar->isSliderDown())
        return;
    // Placing the thumb must not look like scrolling: the scroll area listens to the bar's value
    // changes.
    const QSignalBlocker blocker(bar);
    // A position of 0.25 puts the thumb at 250; a closed or empty table puts it at 0.
    bar->setValue(movable ? qRound(t->ApproximatePosition() * kThumbRange) : 0);
}

void DBGrid::onScrollAction(int action)
{
    Table* t = table();
    if (!t || !t->Active())
        return;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        t->MoveBy(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        t->MoveBy(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        t->MoveBy(rowsShown());
        break;
    case QAbstractSlider::SliderPageStepSub:
        t->MoveBy(-rowsShown());
        break;
    case QAbstractSlider::SliderToMinimum:
        t->First();
        break;
    case QAbstractSlider::SliderToMaximum:
        t->Last();
        break;
    default:
        return;  // dragging is told by sliderMoved
    }
    // The bar would otherwise step its own value; it shows the record's place instead.
    verticalScrollBar()->setSliderPosition(t->IsEmpty() ? 0 : qRound(t->ApproximatePosition() * kThumbRange));
}

void DBGrid::onThumbDragged(int position)
{
    Table* t = table();
    // The cast keeps the fraction: position 250 gives 0.25, where integer division would give 0
    // everywhere below the end of the range.
    if (t && t->Active())
        t->MoveToApproximatePosition(double(position) / kThumbRange);
}

}  // namespace tarvik
