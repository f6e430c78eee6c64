#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tarvik {

// What the parser learns from a filter-expression text, before any field is
// looked up: the names it uses, the "field = constant" comparisons it holds,
// and whether the text as a whole is such comparisons joined by "and".
struct FilterSyntax {
    struct FieldEqualsConstant {
        int fieldName = 0;  // index into fieldNames
        QString constant;   // a string constant's text or a number as written
    };
    std::vector<QString> fieldNames;                // every field reference, in text order
    std::vector<FieldEqualsConstant> comparisons;  // in text order
    bool isCondition = false;
};

// Parses a filter-expression text; no value for a text of blanks only.
// Throws tarvik::Error with the exact message for a text that breaks the
// token or grammar rules.
std::optional<FilterSyntax> parseFilter(QStringView text);

}  // namespace tarvik
