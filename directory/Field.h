#pragma once

#include "store/Record.h"

#include <QString>
#include <QVariant>
#include <Qt>

namespace tarvik {

// One field object of the table as the program sees it: its stored type and
// width and its display attributes. The table's field order (grid columns)
// can differ from the storage order.
struct Field {
    enum class DataType { Integer, String, Memo };

    FieldId id = FieldId::N;
    QString FieldName;
    DataType dataType = DataType::Integer;
    int Size = 0;  // characters, string fields only
    QString DisplayLabel;
    int DisplayWidth = 0;
    bool Visible = true;
    Qt::Alignment Alignment = Qt::AlignLeft;

    // The name messages use: the display label, or the field name without one.
    QString DisplayName() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
    bool isInteger() const { return dataType == DataType::Integer; }
};

// The text form of a value: decimal for integers, the stored text for
// strings, the empty text for a blank value.
QString textOf(const QVariant& value);

}  // namespace tarvik
