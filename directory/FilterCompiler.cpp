/*
 * Turns filter text into a condition tree by taking the parser's result through field lookup,
 * typing of constants and the shape check. parseFilter supplies the names and the comparisons that
 * refer to them by position; the lookup given at construction resolves the names, and each field's
 * type picks the integer or the string builder. A failing step throws, so a caller never gets a
 * partial condition.
 */
#include "directory/FilterCompiler.h"

#include "directory/FilterParser.h"
#include "directory/WholeNumber.h"
#include "errors/Error.h"

namespace tarvik {

namespace {

// A string constant ending in "*" asks for the values that begin with the
// rest; a lone "*" is just an asterisk.
Comparison stringComparison(FieldId field, const QString& constant)
{
    Comparison c;
    c.field = field;
    // "Iv*" becomes a Prefix on "Iv", and "**" a Prefix on "*", since only the last asterisk is
    // cut.
    if (constant.size() >= 2 && constant.endsWith(u'*')) {
        c.kind = Comparison::Kind::Prefix;
        c.value = constant.chopped(1);
    } else {
        c.kind = Comparison::Kind::Equal;
        c.value = constant;
    }
    return c;
}

Comparison integerComparison(FieldId field, const QString& constant)
{
    const std::optional<int> number = readWholeNumber(constant);
    if (!number)
        throw Error(QLatin1Char('\'') + constant + QStringLiteral("' is not a valid integer value"));
    Comparison c;
    c.field = field;
    c.value = *number;
    return c;
}

}  // namespace

FilterCompiler::FilterCompiler(FieldLookup lookup, QString tableName)
    : lookup_(std::move(lookup)), tableName_(std::move(tableName))
{
}

// The steps run in the order explained at the top of FilterParser.cpp:
// grammar, field names, constants, shape.
std::optional<Condition> FilterCompiler::compile(const QString& text) const
{
    const std::optional<FilterSyntax> syntax = parseFilter(text);
    if (!syntax)
        return std::nullopt;

    std::vector<const Field*> fields;
    fields.reserve(syntax->fieldNames.size());
    for (const QString& name : syntax->fieldNames) {
        const Field* field = lookup_(name);
        if (!field)
            throw Error(tableName_ + QStringLiteral(": Field '") + name + QStringLiteral("' not found"));
        fields.push_back(field);
    }

    std::vector<Condition> comparisons;
    comparisons.reserve(syntax->comparisons.size());
    for (const auto& [fieldName, constant] : syntax->comparisons) {
        // fields runs parallel to fieldNames, so the position recorded by the parser serves for
        // both.
        const Field& field = *fields[static_cast<size_t>(fieldName)];
        comparisons.push_back(Condition::compare(field.isInteger() ? integerComparison(field.id, constant)
                                                                   : stringComparison(field.id, constant)));
    }

    // A true flag also means that at least one comparison was recorded, so the list is not empty
    // below.
    if (!syntax->isCondition)
        throw Error(QStringLiteral("Incorrectly formed filter expression"));
    if (comparisons.size() == 1)
        return std::move(comparisons.front());
    return Condition::all(std::move(comparisons));
}

}  // namespace tarvik
