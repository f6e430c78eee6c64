#pragma once

#include <QCalendarWidget>
#include <QDate>
#include "forms/InfoScreen.h"
#include <vector>

class MonthCalendar;
class QLabel;
class QTableView;
class QToolButton;

// One month of the calendar. Qt's month grid lays the days out; the owning
// MonthCalendar decides what each day looks like and handles the mouse.
class MonthCalendarPage : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthCalendarPage(MonthCalendar* owner);

    void showMonth(QDate firstOfMonth);
    QDate month() const { return month_; }
    // The day under a point of the grid (viewport coordinates), or a null date.
    QDate dateAt(QPoint point) const;
    // Where a day's cell is, in grid viewport coordinates; empty when not in the grid.
    QRect cellRect(QDate date) const;
    QWidget* grid() const;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    MonthCalendar* owner_;  // Not owned: the page's parent.
    QTableView* view_;      // Not owned: Qt's grid inside the widget.
    QDate month_;
};

// A month calendar that shows as many whole months as fit, with ISO week
// numbers, today circled and named at the bottom, and a selection of up to
// 31 consecutive days made by Shift+click, dragging or Shift+arrow keys.
class MonthCalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxSelectDays = 31;

    explicit MonthCalendar(QWidget* parent = nullptr);

    QDate selectionStart() const { return start_; }
    QDate selectionEnd() const { return end_; }
    // Selects from `start` towards `end`, at most 31 days, and brings it into view.
    void setSelection(QDate start, QDate end);
    bool isSelected(QDate date) const { return start_.isValid() && date >= start_ && date <= end_; }

    QDate firstShownMonth() const { return first_; }
    void showFrom(QDate month);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int monthsShown() const { return columns_ * rows_; }
    QDate lastShownDay() const;

    QDate today() const;
    // Whether a day that belongs to a neighbouring month is drawn on a page:
    // only before the first month and after the last one.
    bool showsOutsideDay(const MonthCalendarPage* page, QDate date) const;
    // The centre of a shown day's cell in this widget's coordinates; (-1, -1) when not shown.
    QPoint dayCentre(QDate date) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    void refreshPages();
    void select(QDate date, bool extend);
    void extendTo(QDate date);
    void ensureVisible(QDate date);
    void scrollMonths(int months);
    MonthCalendarPage* pageOfGrid(const QObject* grid) const;
    QDate dateAtGlobal(QPoint global) const;
    QRect todayRect() const;

    std::vector<MonthCalendarPage*> pages_;  // Owned by the widget (Qt children).
    std::vector<QLabel*> titles_;            // Owned by the widget (Qt children).
    QToolButton* previous_;                  // Owned by the widget.
    QToolButton* next_;                      // Owned by the widget.
    QDate first_;  // the first day of the first month shown
    QDate anchor_, start_, end_, cursor_;
    bool dragging_ = false;
    int columns_ = 1, rows_ = 1;
};

// The calendar window.
class TForm11 : public InfoScreen {
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);

    MonthCalendar* MonthCalendar1;  // Owned by the window.

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shownBefore_ = false;
};

extern TForm11* Form11;
