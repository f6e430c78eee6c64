#pragma once

#include "store/Record.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace tarvik {

// One comparison of a compiled filter or lookup condition.
//  - integer field: the field is not blank and equals `value` (an int);
//    `kind` and `caseInsensitive` do not apply.
//  - text field, Equal: the whole value equals `value` (a QString); an empty
//    `value` matches only a blank field.
//  - text field, Prefix: the value begins with `value` (never empty).
//  - caseInsensitive: both sides are compared folded by foldCase().
// A blank field passes no comparison with a non-empty constant.
struct Comparison {
    enum class Kind { Equal, Prefix };
    FieldId field = FieldId::N;
    Kind kind = Kind::Equal;
    bool caseInsensitive = false;
    QVariant value;

    bool operator==(const Comparison&) const = default;
};

// A condition tree: comparisons joined by "and". An And node with no
// children is true for every record.
struct Condition {
    enum class Type { And, Compare };
    Type type = Type::And;
    std::vector<Condition> children;  // And
    Comparison comparison;            // Compare

    static Condition compare(Comparison c)
    {
        Condition node;
        node.type = Type::Compare;
        node.comparison = std::move(c);
        return node;
    }
    static Condition all(std::vector<Condition> parts)
    {
        Condition node;
        node.children = std::move(parts);
        return node;
    }

    // Tests one record in memory (the pending record, tests); the store's SQL
    // form of the same tree must select exactly the records this accepts.
    bool test(const Record& record) const;

    // The same condition with the comparisons that others imply left out:
    // one And of at most two comparisons per field and letter-case rule
    // (two are left only where they contradict each other, which no record
    // passes). However many terms a filter joins, its SQL stays this small.
    Condition essential() const;

    bool operator==(const Condition&) const = default;
};

}  // namespace tarvik
