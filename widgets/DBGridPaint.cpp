// How the grid looks: a sky-blue title row with maroon italic titles, pale
// yellow cells, row and column lines, and the current row highlighted even
// when the grid has no focus.
#include "widgets/DBGrid.h"

#include "directory/Field.h"
#include "directory/Table.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

namespace tarvik {

namespace {

const QColor kCellBackground(0xFF, 0xFF, 0xE1);  // the tooltip background
const QColor kTitleBackground(0xA6, 0xCA, 0xF0);  // sky blue
const QColor kTitleText(0x80, 0x00, 0x00);        // maroon
const QColor kCellLine(0xC0, 0xC0, 0xC0);
const QColor kTitleLight(0xFF, 0xFF, 0xFF);
const QColor kTitleShadow(0x80, 0x80, 0x80);
const QColor kTitleLine(0x40, 0x40, 0x40);
// Taken off both sides of the text, 4 pixels in all, which the + 4 in GridColumns::defaultWidth
// leaves room for.
constexpr int kTextPadding = 2;

}  // namespace

// The background goes down first over the whole area to repaint, so the space beside the last
// column and below the last row is coloured though nothing else draws there. Without an active
// table only this and the titles show.
void DBGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kCellBackground);
    paintTitles(painter);
    paintRows(painter);
}

void DBGrid::paintTitles(QPainter& painter)
{
    const int height = titleHeight() - 1;  // the last pixel row is the line below
    painter.setFont(titleFont_);
    for (int c = 0; c < columns_.count(); ++c) {
        // QRect::right() is the last pixel inside, so right() + 1 is the pixel that GridColumns
        // keeps for the column line. A 50 pixel column at x 0 fills 0 to 49, its line is at 50 and
        // the next column starts at 51.
        const QRect cell(columnLeft(c), 0, columns_.width(c), height);
        painter.fillRect(cell, kTitleBackground);
        painter.setPen(kTitleLight);
        painter.drawLine(cell.topLeft(), cell.topRight());
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
        painter.setPen(kTitleShadow);
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.setPen(kTitleLine);
        painter.drawLine(cell.right() + 1, 0, cell.right() + 1, height);
        painter.drawLine(cell.left(), height, cell.right() + 1, height);

        painter.setPen(kTitleText);
        const QRect text = cell.adjusted(kTextPadding, 0, -kTextPadding, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, columnTitle(c));
    }
    // The dragged field takes the position of the one it lands on. Going right it ends up after
    // the target, so the marker stands at the target's right edge; going left it ends up before
    // it, at the left edge.
    if (drag_ == Drag::Move && dragMoved_ && dropColumn_ >= 0) {
        // Where the dragged column will land.
        const int x = dropColumn_ > dragColumn_ ? columnLeft(dropColumn_) + columns_.width(dropColumn_)
                                                : columnLeft(dropColumn_);
        painter.fillRect(QRect(x - 1, 0, 3, viewport()->height()), kTitleText);
    }
}

void DBGrid::paintRows(QPainter& painter)
{
    Table* t = table();
    if (!t || !t->Active())
        return;
    const QPalette& pal = QApplication::palette();
    // The Active group is named outright, so the highlight keeps its colour while the window is
    // inactive.
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor highlightText = pal.color(QPalette::Active, QPalette::HighlightedText);
    const QColor windowText = pal.color(QPalette::Active, QPalette::WindowText);
    const int right = columnLeft(columns_.count());

    painter.setFont(cellFont_);
    for (int r = 0; r < t->WindowRowCount(); ++r) {
        const QRect row = rowRect(r);
        if (row.top() > viewport()->height())
            break;
        const Record& record = t->WindowRow(r);
        const bool current = r == t->CurrentRow();
        for (int c = 0; c < columns_.count(); ++c) {
            // One pixel less in height leaves row.bottom() for the row line: a row at y 20, 18
            // high, has cells from 20 to 36 and its line at 37.
            const QRect cell(columnLeft(c), row.top(), columns_.width(c), row.height() - 1);
            if (current)
                painter.fillRect(cell, highlight);
            painter.setPen(kCellLine);
            painter.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, cell.bottom() + 1);

            // Values are looked up by field id, not column number, so reordering columns cannot
            // mix them up.
            const Field& field = t->FieldById(columns_.field(c));
            const Qt::Alignment align = field.isInteger() ? Qt::AlignRight : Qt::AlignLeft;
            painter.setPen(current ? highlightText : windowText);
            painter.drawText(cell.adjusted(kTextPadding, 0, -kTextPadding, 0),
                             align | Qt::AlignVCenter | Qt::TextSingleLine, textOf(record[field.id]));
        }
        painter.setPen(kCellLine);
        painter.drawLine(columnLeft(0), row.bottom(), right, row.bottom());

        // Drawn after the cells, or the highlight fill would cover it.
        if (current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = QRect(columnLeft(0), row.top(), right - columnLeft(0), row.height() - 1);
            focus.backgroundColor = highlight;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

}  // namespace tarvik
