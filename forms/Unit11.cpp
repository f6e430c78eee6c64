/*
 * Shows several month grids side by side and keeps one run of consecutive days selected across
 * them. MonthCalendar holds the state: the first month shown, the anchor and cursor of the
 * selection, and a fixed set of pages, of which relayout shows as many as fit. Each
 * MonthCalendarPage lays out one month with Qt's grid and asks its owner, while painting, which
 * days are selected or drawn. Mouse events on the grids are caught by the owner's event filter
 * and, like the keys, end in extendTo, which limits the range and repaints. TForm11 is the window
 * round it.
 */
#include "forms/Unit11.h"

#include "forms/FramePlacement.h"
#include "platform/Fonts.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TForm11* Form11 = nullptr;

namespace {

constexpr int TitleHeight = 22;
constexpr int TodayHeight = 26;
constexpr int MinMonthWidth = 220;   // a month with its title and week numbers
constexpr int MinMonthHeight = 175;
// Must equal the largest columns times rows that relayout allows, 4 by 3: pages_ and titles_ hold
// this many entries and are indexed up to monthsShown() without a check.
constexpr int MaxMonths = 12;

const QColor titleColour(10, 36, 106);
const QColor selectionColour(10, 36, 106);
const QColor outsideDayColour(128, 128, 128);
const QColor todayColour(200, 0, 0);

QLocale russian()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

QDate firstOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

QString monthTitle(QDate month)
{
    // The standalone form is the nominative a title needs: "Апрель 2006", where the form used
    // inside a date would read "апреля".
    QString name = russian().standaloneMonthName(month.month(), QLocale::LongFormat);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name + QLatin1Char(' ') + QString::number(month.year());
}

}  // namespace

// --- MonthCalendarPage ------------------------------------------------------

MonthCalendarPage::MonthCalendarPage(MonthCalendar* owner) : QCalendarWidget(owner), owner_(owner)
{
    setLocale(russian());
    // The day names are Russian, but the week starts as in the application's default locale. This
    // has to follow setLocale, because Qt resets the first weekday when the widget's locale
    // changes.
    setFirstDayOfWeek(QLocale().firstDayOfWeek());
    setNavigationBarVisible(false);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setGridVisible(false);
    setDateEditEnabled(false);
    // The selection is the owner's; Qt's own single selection stays out of the way.
    setSelectionMode(QCalendarWidget::NoSelection);
    setFocusPolicy(Qt::NoFocus);

    QTextCharFormat header;
    header.setForeground(titleColour);
    header.setBackground(Qt::white);
    setHeaderTextFormat(header);
    for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        setWeekdayTextFormat(day, header);  // weekends look like the other days

    // QCalendarWidget has no accessor for its grid, so it is found among the children; hit tests,
    // cell places and the event filter depend on it.
    view_ = findChild<QTableView*>();
    Q_ASSERT(view_);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setMouseTracking(false);
}

void MonthCalendarPage::showMonth(QDate firstOfMonth)
{
    month_ = firstOfMonth;
    setCurrentPage(month_.year(), month_.month());
    // A screen reader names the month as its title above shows it.
    setAccessibleName(monthTitle(month_));
    view_->setAccessibleName(monthTitle(month_));
    // Which outside days a page draws depends on its place among the shown pages, so it is
    // repainted even when its month stays the same.
    view_->viewport()->update();
}

QWidget* MonthCalendarPage::grid() const
{
    return view_->viewport();
}

QDate MonthCalendarPage::dateAt(QPoint point) const
{
    // Row 0 holds the day names and column 0 the week numbers; the cells show
    // day numbers only, so the month of a cell follows from its row.
    const QModelIndex index = view_->indexAt(point);
    if (!index.isValid() || index.row() < 1 || index.column() < 1)
        return {};
    bool ok = false;
    const int day = index.data(Qt::DisplayRole).toInt(&ok);
    if (!ok || day < 1)
        return {};
    QDate month = month_;
    // With seven days to a row, the first two rows hold the month's own days up to 14 at most, so
    // a number above 20 there is from the month before. Row 4 starts no earlier than 15, even when
    // the 1st opens row 2, so a smaller number from there on is from the month after: 3 in row 6
    // of the April page means 3 May.
    if (index.row() <= 2 && day > 20)
        month = month_.addMonths(-1);
    else if (index.row() >= 4 && day < 15)
        month = month_.addMonths(1);
    return QDate(month.year(), month.month(), day);
}

QRect MonthCalendarPage::cellRect(QDate date) const
{
    const QAbstractItemModel* model = view_->model();
    // Tests each cell's centre with dateAt, so that finding a cell and hitting one follow the same
    // month rule. Row 0 and column 0 are headers and are passed over.
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 1; column < model->columnCount(); ++column) {
            const QRect rect = view_->visualRect(model->index(row, column));
            if (dateAt(rect.center()) == date)
                return rect;
        }
    }
    return {};
}

void MonthCalendarPage::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    painter->save();
    painter->fillRect(rect, Qt::white);
    const bool inMonth = date.year() == month_.year() && date.month() == month_.month();
    // A neighbour's day that the owner does not want stays a blank white cell, so between two
    // shown months no day appears twice.
    if (inMonth || owner_->showsOutsideDay(this, date)) {
        QColor text = inMonth ? Qt::black : outsideDayColour;
        if (owner_->isSelected(date)) {
            painter->fillRect(rect.adjusted(0, 1, 0, -1), selectionColour);
            text = Qt::white;
        }
        painter->setPen(text);
        painter->setFont(font());
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        if (date == owner_->today()) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(todayColour, 1.6));
            painter->setBrush(Qt::NoBrush);
            // The ring is at most 8 pixels wider than the cell is high, so a wide cell does not
            // stretch it: a 40 by 18 cell gets 26 by 16, a 24 by 18 cell 22 by 16.
            const int w = std::min(rect.width() - 2, rect.height() + 8), h = rect.height() - 2;
            painter->drawEllipse(QRectF(rect.center().x() - w / 2.0 + 0.5, rect.center().y() - h / 2.0 + 0.5, w, h));
        }
    }
    painter->restore();
}

// --- MonthCalendar ------------------------------------------------------------

MonthCalendar::MonthCalendar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFont(tarvik::namedFont(QStringLiteral("MS Sans Serif"), 11));

    for (int i = 0; i < MaxMonths; ++i) {
        auto* title = new QLabel(this);
        title->setAlignment(Qt::AlignCenter);
        title->setAutoFillBackground(true);
        QPalette titlePalette = title->palette();
        titlePalette.setColor(QPalette::Window, titleColour);
        titlePalette.setColor(QPalette::WindowText, Qt::white);
        title->setPalette(titlePalette);
        QFont bold = font();
        bold.setBold(true);
        title->setFont(bold);
        titles_.push_back(title);

        auto* page = new MonthCalendarPage(this);
        page->grid()->installEventFilter(this);
        pages_.push_back(page);
    }
    previous_ = new QToolButton(this);
    previous_->setArrowType(Qt::LeftArrow);
    previous_->setAutoRaise(true);
    previous_->setFocusPolicy(Qt::NoFocus);
    previous_->setAccessibleName(QStringLiteral("Предыдущие месяцы"));
    connect(previous_, &QToolButton::clicked, this, [this] { scrollMonths(-monthsShown()); });
    next_ = new QToolButton(this);
    next_->setArrowType(Qt::RightArrow);
    next_->setAutoRaise(true);
    next_->setFocusPolicy(Qt::NoFocus);
    next_->setAccessibleName(QStringLiteral("Следующие месяцы"));
    connect(next_, &QToolButton::clicked, this, [this] { scrollMonths(monthsShown()); });
    for (QToolButton* arrow : {previous_, next_}) {
        QPalette arrowPalette = arrow->palette();  // white arrows on the dark titles
        arrowPalette.setColor(QPalette::ButtonText, Qt::white);
        arrowPalette.setColor(QPalette::WindowText, Qt::white);
        arrowPalette.setColor(QPalette::Button, titleColour.lighter(160));
        arrow->setPalette(arrowPalette);
    }

    first_ = firstOfMonth(QDate::currentDate());
    relayout();
}

QDate MonthCalendar::today() const
{
    // Read from the clock at each call, so the ring and the line at the bottom follow a change of
    // day at the next repaint.
    return QDate::currentDate();
}

QDate MonthCalendar::lastShownDay() const
{
    return first_.addMonths(monthsShown()).addDays(-1);
}

void MonthCalendar::setSelection(QDate start, QDate end)
{
    if (!start.isValid() || !end.isValid())
        return;
    anchor_ = start;
    extendTo(end);
    ensureVisible(end_);
    ensureVisible(start_);  // the start wins when both cannot be in view
}

void MonthCalendar::showFrom(QDate month)
{
    first_ = firstOfMonth(month);
    refreshPages();
}

bool MonthCalendar::showsOutsideDay(const MonthCalendarPage* page, QDate date) const
{
    const int count = monthsShown();
    // No early false here: with a single month shown, the front page is also the last and draws
    // both neighbours' days.
    if (page == pages_.front() && date < page->month())
        return true;
    return page == pages_[count - 1] && date > page->month().addMonths(1).addDays(-1);
}

QPoint MonthCalendar::dayCentre(QDate date) const
{
    for (int i = 0; i < monthsShown(); ++i) {
        const MonthCalendarPage* page = pages_[i];
        const bool inMonth = date.year() == page->month().year() && date.month() == page->month().month();
        if (!inMonth && !showsOutsideDay(page, date))
            continue;
        const QRect cell = page->cellRect(date);
        if (!cell.isEmpty())
            return page->grid()->mapTo(this, cell.center());
    }
    return {-1, -1};
}

void MonthCalendar::select(QDate date, bool extend)
{
    if (!date.isValid())
        return;
    // With extend the anchor stays and just the far end moves; otherwise, or before the first
    // selection, the date becomes the anchor and the selection is that one day.
    if (!extend || !anchor_.isValid())
        anchor_ = date;
    extendTo(date);
    ensureVisible(date);
}

void MonthCalendar::extendTo(QDate date)
{
    // At most 31 days, counted from where the selection began.
    const qint64 span = anchor_.daysTo(date);
    // Both ends count, so 30 days are added: from 1 March to 10 April the span is 40 and the end
    // becomes 31 March. A backward range is cut the same way on the other side.
    if (span >= MaxSelectDays)
        date = anchor_.addDays(MaxSelectDays - 1);
    else if (span <= -MaxSelectDays)
        date = anchor_.addDays(-(MaxSelectDays - 1));
    start_ = std::min(anchor_, date);
    end_ = std::max(anchor_, date);
    // Takes the limited date, so the next arrow key goes on from the end that is really selected.
    cursor_ = date;
    for (int i = 0; i < monthsShown(); ++i)
        pages_[i]->grid()->update();
}

// An early date's month becomes the first shown, a late one's the last: with two months in view
// and 10 August wanted, 1 August less one month makes July the first. Only whole months count as
// in view, so a click on 31 March in a leading April page scrolls back to March.
void MonthCalendar::ensureVisible(QDate date)
{
    if (date < first_)
        showFrom(date);
    else if (date > lastShownDay())
        showFrom(firstOfMonth(date).addMonths(1 - monthsShown()));
}

void MonthCalendar::scrollMonths(int months)
{
    showFrom(first_.addMonths(months));
}

void MonthCalendar::refreshPages()
{
    for (int i = 0; i < monthsShown(); ++i) {
        const QDate month = first_.addMonths(i);
        titles_[i]->setText(monthTitle(month));
        pages_[i]->showMonth(month);
    }
}

void MonthCalendar::relayout()
{
    const int usableHeight = std::max(0, height() - TodayHeight);
    // At least one month shows, however small the widget is. At 505 by 585 there are 505 / 220 = 2
    // columns and 559 / 175 = 3 rows, six months in all, in cells of 252 by 186.
    columns_ = std::clamp(width() / MinMonthWidth, 1, 4);
    rows_ = std::clamp(usableHeight / MinMonthHeight, 1, 3);
    const int cellWidth = width() / columns_, cellHeight = usableHeight / rows_;
    for (int i = 0; i < MaxMonths; ++i) {
        const bool shown = i < monthsShown();
        titles_[i]->setVisible(shown);
        pages_[i]->setVisible(shown);
        if (!shown)
            continue;
        const int left = (i % columns_) * cellWidth + 3, top = (i / columns_) * cellHeight + 3;
        titles_[i]->setGeometry(left, top, cellWidth - 6, TitleHeight);
        pages_[i]->setGeometry(left, top + TitleHeight, cellWidth - 6, cellHeight - TitleHeight - 6);
    }
    const QRect firstTitle = titles_[0]->geometry(), lastTitle = titles_[columns_ - 1]->geometry();
    previous_->setGeometry(firstTitle.left() + 2, firstTitle.top() + 1, TitleHeight - 2, TitleHeight - 2);
    next_->setGeometry(lastTitle.right() - TitleHeight + 1, lastTitle.top() + 1, TitleHeight - 2, TitleHeight - 2);
    previous_->raise();
    next_->raise();
    // Fewer months may fit now, so the cursor's day is brought back into view. This needs the new
    // columns_ and rows_, and scrolls nothing while the day is visible.
    if (cursor_.isValid())
        ensureVisible(cursor_);
    refreshPages();
    update();
}

void MonthCalendar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

QRect MonthCalendar::todayRect() const
{
    return QRect(0, height() - TodayHeight, width(), TodayHeight);
}

void MonthCalendar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect line = todayRect();
    const QRectF mark(line.left() + 10, line.center().y() - 6, 20, 12);
    painter.setPen(QPen(todayColour, 1.6));
    painter.drawEllipse(mark);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(line.adjusted(int(mark.right()) + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Сегодня: ") + today().toString(QStringLiteral("dd.MM.yyyy")));
}

void MonthCalendar::mousePressEvent(QMouseEvent* event)
{
    // A click on the "today" line selects today and brings it into view.
    if (event->button() == Qt::LeftButton && todayRect().contains(event->position().toPoint())) {
        setFocus();
        select(today(), false);
        return;
    }
    QWidget::mousePressEvent(event);
}

MonthCalendarPage* MonthCalendar::pageOfGrid(const QObject* grid) const
{
    for (int i = 0; i < monthsShown(); ++i) {
        if (pages_[i]->grid() == grid)
            return pages_[i];
    }
    return nullptr;
}

QDate MonthCalendar::dateAtGlobal(QPoint global) const
{
    // Works from global coordinates because Qt keeps sending the moves of a drag to the grid where
    // the button went down, while the pointer may already be over another month.
    for (int i = 0; i < monthsShown(); ++i) {
        const MonthCalendarPage* page = pages_[i];
        const QPoint local = page->grid()->mapFromGlobal(global);
        if (!page->grid()->rect().contains(local))
            continue;
        const QDate date = page->dateAt(local);
        // Comparing the month alone is enough, as a grid holds days of its own month and the two
        // beside it.
        const bool inMonth = date.isValid() && date.month() == page->month().month();
        return inMonth || (date.isValid() && showsOutsideDay(page, date)) ? date : QDate();
    }
    return {};
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (!pageOfGrid(watched))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click; treated as a press, it still
    // selects.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        const QDate date = dateAtGlobal(mouse->globalPosition().toPoint());
        if (date.isValid()) {
            setFocus();
            select(date, mouse->modifiers() & Qt::ShiftModifier);
            // Set only for a press on a drawn day, so a drag begun on a blank cell or a header
            // selects nothing.
            dragging_ = true;
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_ && (mouse->buttons() & Qt::LeftButton)) {
            const QDate date = dateAtGlobal(mouse->globalPosition().toPoint());
            // Calls extendTo without select: scrolling during the drag would move the months under
            // the pointer.
            if (date.isValid() && date != cursor_)
                extendTo(date);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void MonthCalendar::keyPressEvent(QKeyEvent* event)
{
    if (!cursor_.isValid()) {
        QWidget::keyPressEvent(event);
        return;
    }
    QDate target;
    switch (event->key()) {
    case Qt::Key_Left: target = cursor_.addDays(-1); break;
    case Qt::Key_Right: target = cursor_.addDays(1); break;
    case Qt::Key_Up: target = cursor_.addDays(-7); break;
    case Qt::Key_Down: target = cursor_.addDays(7); break;
    case Qt::Key_PageUp: target = cursor_.addMonths(-1); break;
    case Qt::Key_PageDown: target = cursor_.addMonths(1); break;
    case Qt::Key_Home: target = firstOfMonth(cursor_); break;
    case Qt::Key_End: target = firstOfMonth(cursor_).addMonths(1).addDays(-1); break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    select(target, event->modifiers() & Qt::ShiftModifier);
}

// --- TForm11 ------------------------------------------------------------------

TForm11::TForm11(QWidget* parent) : InfoScreen(parent)
{
    setWindowTitle(QStringLiteral("Календарь"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    MonthCalendar1 = new MonthCalendar(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MonthCalendar1);
    fitToContent({505, 585});
    // The date stored with the window.
    MonthCalendar1->showFrom(QDate(2006, 4, 1));
    // 2 April is already in view, so this selects it without scrolling, and it sets cursor_, which
    // later resizes keep visible.
    MonthCalendar1->setSelection(QDate(2006, 4, 2), QDate(2006, 4, 2));
}

void TForm11::showEvent(QShowEvent* event)
{
    // At its own place the first time, not centred; later where it was left.
    if (!shownBefore_) {
        shownBefore_ = true;
        placeFrame(*this, [](QSize) { return QPoint(267, 108); });
    }
    InfoScreen::showEvent(event);
    // The calendar takes the focus at each showing, so the arrow keys work at once.
    MonthCalendar1->setFocus();
}
