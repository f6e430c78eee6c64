// Testing a record in memory against a compiled condition.
#include "store/Condition.h"

#include "store/TextFold.h"

namespace tarvik {
namespace {

bool testComparison(const Comparison& c, const Record& record)
{
    const QVariant& stored = record[c.field];
    if (isIntegerField(c.field)) {
        if (stored.isNull())
            return false;
        return stored.toLongLong() == c.value.toLongLong();
    }

    const QString constant = c.value.toString();
    const QString value = stored.isNull() ? QString() : stored.toString();
    // Every text begins with the empty text; only a blank one equals it.
    if (constant.isEmpty())
        return c.kind == Comparison::Kind::Prefix || value.isEmpty();
    if (value.isEmpty())
        return false;

    const QString left = c.caseInsensitive ? foldCase(value) : value;
    const QString right = c.caseInsensitive ? foldCase(constant) : constant;
    return c.kind == Comparison::Kind::Prefix ? left.startsWith(right) : left == right;
}

}  // namespace

bool Condition::test(const Record& record) const
{
    if (type == Type::Compare)
        return testComparison(comparison, record);
    for (const Condition& child : children) {
        if (!child.test(record))
            return false;
    }
    return true;
}

}  // namespace tarvik
