#pragma once

#include "directory/Field.h"

#include <QFont>
#include <map>
#include <vector>

namespace tarvik {

class Table;
struct Field;

// The grid's columns: one per visible field, in the table's field order.
// Widths are computed from the fields' display widths until the user drags a
// border; a dragged width lasts until the program ends.
class GridColumns {
public:
    // Display width × (width of "0" in the cell font − overhang) + overhang + 4,
    // never less than the title's width in the title font + 4. Our fonts
    // have no overhang.
    static int defaultWidth(const Field& field, const QFont& cellFont, const QFont& titleFont);

    void rebuild(const Table& table, const QFont& cellFont, const QFont& titleFont);
    void clear() { columns_.clear(); }

    int count() const { return static_cast<int>(columns_.size()); }
    FieldId field(int column) const { return columns_.at(column).field; }
    int width(int column) const { return columns_.at(column).width; }
    void setWidth(int column, int width);
    // The x of a column's left edge and the whole width, with one pixel of
    // column line after every column.
    int left(int column) const;
    int totalWidth() const;
    // The column under x (unscrolled); -1 outside.
    int columnAt(int x) const;

    // Moves a column by moving its field in the table's field order.
    void move(Table& table, int from, int to, const QFont& cellFont, const QFont& titleFont);

private:
    struct Column {
        FieldId field;
        int width;
    };
    std::vector<Column> columns_;
    std::map<FieldId, int> dragged_;  // widths the user set, by field
};

}  // namespace tarvik
