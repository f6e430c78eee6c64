#pragma once

#include "directory/Field.h"
#include "store/Condition.h"

#include <QString>
#include <functional>
#include <optional>

namespace tarvik {

// Compiles a filter-expression text into a condition tree. Errors are
// tarvik::Error with the exact message; `tableName` prefixes the one named
// message ("Field '%s' not found"). An empty or blank text gives no condition.
class FilterCompiler {
public:
    // Finds a field by name, letter case ignored; null when the table has none.
    using FieldLookup = std::function<const Field*(const QString& name)>;

    FilterCompiler(FieldLookup lookup, QString tableName);

    std::optional<Condition> compile(const QString& text) const;

private:
    FieldLookup lookup_;
    QString tableName_;
};

}  // namespace tarvik
