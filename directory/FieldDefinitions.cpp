/*
 * Builds the starting list of directory fields, with their types, sizes and display attributes.
 * Every call returns a new vector, so a caller may change its own list freely.
 */
#include "directory/FieldDefinitions.h"

namespace tarvik {

namespace {

// The size and displayWidth arguments are both plain ints and easy to swap: FIO holds 30
// characters but is shown 38 wide. Size stays 0 except for String fields.
Field makeField(FieldId id, const char* name, Field::DataType type, int size, const QString& label,
                int displayWidth, bool visible, Qt::Alignment alignment)
{
    Field f;
    f.id = id;
    f.FieldName = QString::fromLatin1(name);
    f.dataType = type;
    f.Size = size;
    f.DisplayLabel = label;
    f.DisplayWidth = displayWidth;
    f.Visible = visible;
    f.Alignment = alignment;
    return f;
}

}  // namespace

std::vector<Field> directoryFields()
{
    using T = Field::DataType;
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment left = Qt::AlignLeft;
    // Comment and Ndd have no label, so DisplayName() falls back to their field names; both are
    // hidden, as is N.
    return {
        makeField(FieldId::N, "N", T::Integer, 0, QStringLiteral("№"), 7, false, right),
        makeField(FieldId::NT, "NT", T::Integer, 0, QStringLiteral("Телефон"), 11, true, right),
        makeField(FieldId::FIO, "FIO", T::String, 30, QStringLiteral("Фамилия И О \\ Организация"), 38,
                  true, left),
        makeField(FieldId::Ul, "Ul", T::String, 40, QStringLiteral("Адрес"), 40, true, left),
        makeField(FieldId::Ndo, "Ndo", T::Integer, 0, QStringLiteral("Дом"), 8, true, right),
        makeField(FieldId::Nko, "Nko", T::Integer, 0, QStringLiteral("Квартира"), 10, true, right),
        makeField(FieldId::Comment, "Comment", T::Memo, 0, QString(), 12, false, left),
        makeField(FieldId::Ndd, "Ndd", T::String, 2, QString(), 4, false, left),
    };
}

}  // namespace tarvik
