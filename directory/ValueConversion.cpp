/*
 * Converts values for a field into one of three results: an invalid QVariant for blank, an int, or
 * a string cut to the field's width. Values assigned in code may have many types and go through
 * integerValue or textOfAssigned, while edit box text for an integer field must pass the
 * whole-number rule alone. Both routes share textValue for the other fields. Nothing is kept
 * between calls, and a value that cannot be converted throws Error.
 */
#include "directory/ValueConversion.h"

#include "directory/WholeNumber.h"
#include "errors/Error.h"

#include <QLocale>
#include <limits>
#include <optional>

namespace tarvik {

namespace {

Error invalidValue(const Field& field)
{
    return Error(QStringLiteral("Invalid value for field '%1'").arg(field.DisplayName()));
}

bool fitsInt(qlonglong v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Digit grouping is refused: "1 000" would otherwise read as a thousand in a
// Russian locale, and a blank between two digits must never make a number.
std::optional<int> readLocaleNumber(const QString& text)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const int v = locale.toInt(text, &ok);
    if (ok)
        return v;
    return std::nullopt;
}

// The first reading that succeeds wins: "$10" is no locale number but becomes 16 by the
// whole-number rule, and "TRUE" gets as far as the words and becomes 1.
std::optional<int> integerFromText(const QString& text)
{
    if (auto v = readLocaleNumber(text))
        return v;
    if (auto v = readWholeNumber(text))
        return v;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0;
    return std::nullopt;
}

QVariant integerValue(const Field& field, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return QVariant(value.toInt());
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong: {
        // Widened before the range check, so an unsigned 3000000000 is refused instead of wrapping
        // to a negative int.
        const qlonglong v = value.toLongLong();
        if (!fitsInt(v))
            throw invalidValue(field);
        return QVariant(int(v));
    }
    case QMetaType::ULongLong: {
        // Compared as unsigned, because the largest 64-bit value would turn into -1 as a qlonglong
        // and pass fitsInt.
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<int>::max()))
            throw invalidValue(field);
        return QVariant(int(v));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        if (auto v = integerFromText(value.toString()))
            return QVariant(*v);
        throw invalidValue(field);
    // Floating-point values end here too, so even 3.0 is refused rather than rounded.
    default:
        throw invalidValue(field);
    }
}

QString textOfAssigned(const QVariant& value)
{
    // QVariant's own text for a bool is lower case, hence the explicit words.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

}  // namespace

QVariant textValue(const Field& field, const QString& text)
{
    if (text.isEmpty())
        return {};
    // A Size of zero or less means no limit. With Size 5, "abcdef" is kept as "abcde".
    if (field.dataType == Field::DataType::String && field.Size > 0 && text.size() > field.Size)
        return QVariant(text.left(field.Size));
    return QVariant(text);
}

QVariant convertAssignedValue(const Field& field, const QVariant& value)
{
    // An empty string is not a null QVariant: a text field makes it blank further on, but an
    // integer field refuses it.
    if (value.isNull())
        return {};
    if (field.isInteger())
        return integerValue(field, value);
    return textValue(field, textOfAssigned(value));
}

QVariant convertEditText(const Field& field, const QString& text)
{
    if (!field.isInteger())
        return textValue(field, text);
    // Tested first because readWholeNumber rejects an empty text. Spaces alone are not empty and
    // end in the error.
    if (text.isEmpty())
        return {};
    if (auto v = readWholeNumber(text))
        return QVariant(*v);
    throw Error(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field.DisplayName()));
}

}  // namespace tarvik
