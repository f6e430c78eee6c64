/*
 * Keeps the list of visible columns with their widths and converts between column numbers and x
 * positions. The list is derived from the table's field order and rebuilt from it, while dragged
 * widths are kept apart by field id and so outlive each rebuild.
 */
#include "widgets/GridColumns.h"

#include "directory/Table.h"

#include <QFontMetrics>
#include <algorithm>

namespace tarvik {

namespace {

constexpr int kOverhang = 0;  // the faces we use have none
constexpr int kLineWidth = 1;  // the column line after every column

int fieldIndex(const Table& table, FieldId field)
{
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (table.Fields(i).id == field)
            return i;
    }
    return -1;
}

}  // namespace

int GridColumns::defaultWidth(const Field& field, const QFont& cellFont, const QFont& titleFont)
{
    const int digit = QFontMetrics(cellFont).horizontalAdvance(QLatin1Char('0'));
    // With a digit 7 pixels wide and a display width of 10 this gives 74; a title 90 pixels wide
    // then wins with 94.
    const int byDisplayWidth = field.DisplayWidth * (digit - kOverhang) + kOverhang + 4;
    const int byTitle = QFontMetrics(titleFont).horizontalAdvance(field.DisplayName()) + 4;
    return std::max(byDisplayWidth, byTitle);
}

void GridColumns::rebuild(const Table& table, const QFont& cellFont, const QFont& titleFont)
{
    columns_.clear();
    for (int i = 0; i < table.FieldCount(); ++i) {
        const Field& field = table.Fields(i);
        if (!field.Visible)
            continue;
        const auto dragged = dragged_.find(field.id);
        const int width = dragged != dragged_.end() ? dragged->second : defaultWidth(field, cellFont, titleFont);
        columns_.push_back({field.id, width});
    }
}

void GridColumns::setWidth(int column, int width)
{
    Column& c = columns_.at(column);
    c.width = std::max(width, 1);
    // Stored after the clamp to 1, so a later rebuild restores the same usable width.
    dragged_[c.field] = c.width;
}

int GridColumns::left(int column) const
{
    int x = 0;
    // A column equal to count() is allowed and gives the total width: widths 50 and 30 put column
    // 1 at 51 and the end at 82.
    for (int i = 0; i < column && i < count(); ++i)
        x += columns_[i].width + kLineWidth;
    return x;
}

int GridColumns::totalWidth() const
{
    return left(count());
}

int GridColumns::columnAt(int x) const
{
    if (x < 0)
        return -1;
    int right = 0;
    for (int i = 0; i < count(); ++i) {
        right += columns_[i].width + kLineWidth;
        // The line pixel belongs to the column on its left, so with a first width of 50, x 50 is
        // still column 0.
        if (x < right)
            return i;
    }
    return -1;
}

void GridColumns::move(Table& table, int from, int to, const QFont& cellFont, const QFont& titleFont)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    // The moved field takes the table position of the field it lands on, so
    // hidden fields between visible ones keep their relative places.
    const int fromField = fieldIndex(table, columns_[from].field);
    const int toField = fieldIndex(table, columns_[to].field);
    if (fromField < 0 || toField < 0)
        return;
    table.MoveField(fromField, toField);
    rebuild(table, cellFont, titleFont);
}

}  // namespace tarvik
