/*
 * Builds a FilterCompiler that works without an open table: the lookup passed to it scans a fixed
 * field list held in memory. That list is filled on first use and lives until the program ends, so
 * the Field pointers the lookup returns stay valid for as long as a compiler may hold them.
 */
#pragma once

// The directory's fields as filter tests need them: names, types, widths.
#include "directory/FilterCompiler.h"

#include <QString>
#include <array>

namespace tarvik::testing {

inline const std::array<Field, kFieldCount>& filterTestFields()
{
    static const std::array<Field, kFieldCount> fields = [] {
        auto make = [](FieldId id, const char* name, Field::DataType type, int size) {
            Field f;
            f.id = id;
            f.FieldName = QString::fromLatin1(name);
            f.dataType = type;
            f.Size = size;
            return f;
        };
        using T = Field::DataType;
        return std::array<Field, kFieldCount>{
            make(FieldId::N, "N", T::Integer, 0),       make(FieldId::FIO, "FIO", T::String, 30),
            make(FieldId::NT, "NT", T::Integer, 0),     make(FieldId::Ndo, "Ndo", T::Integer, 0),
            make(FieldId::Nko, "Nko", T::Integer, 0),   make(FieldId::Ul, "Ul", T::String, 40),
            make(FieldId::Comment, "Comment", T::Memo, 0), make(FieldId::Ndd, "Ndd", T::String, 2),
        };
    }();
    return fields;
}

// Looks a field up by name, letter case ignored, as the table does.
inline const Field* findFilterTestField(const QString& name)
{
    // The whole name has to agree: "ndo" finds Ndo, while "Nd" runs through the list and ends at
    // the null below.
    for (const Field& f : filterTestFields()) {
        if (f.FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

inline FilterCompiler makeTestFilterCompiler()
{
    return FilterCompiler(&findFilterTestField, QStringLiteral("Table1"));
}

}  // namespace tarvik::testing
