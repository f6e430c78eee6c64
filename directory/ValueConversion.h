#pragma once

#include "directory/Field.h"

#include <QString>
#include <QVariant>

namespace tarvik {

// A value assigned through FieldValues, converted to the field's type: texts
// are cut to a string field's width (the empty text is blank); texts for an
// integer field are read the locale's way, then by the whole-number rule, then
// as "True"/"False". Fails with "Invalid value for field '%s'" (display name).
QVariant convertAssignedValue(const Field& field, const QVariant& value);

// The text of a bound edit box, converted for its field: for an integer field
// the empty text is blank and any other text must follow the whole-number
// rule, else "'%s' is not a valid integer value for field '%s'".
QVariant convertEditText(const Field& field, const QString& text);

// A text for a string field: at most the field's width; the empty text is blank.
QVariant textValue(const Field& field, const QString& text);

}  // namespace tarvik
