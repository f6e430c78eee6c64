/*
 * Turns a field value into text, testing null first so that a blank integer gives empty text, not
 * "0".
 */
#include "directory/Field.h"

namespace tarvik {

QString textOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Int)
        return QString::number(value.toInt());
    return value.toString();
}

}  // namespace tarvik
