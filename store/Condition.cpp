// Testing a record in memory against a compiled condition.
#include "store/Condition.h"

#include "store/TextFold.h"

#include <algorithm>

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

void collectComparisons(const Condition& condition, std::vector<const Comparison*>& into)
{
    if (condition.type == Condition::Type::Compare) {
        into.push_back(&condition.comparison);
        return;
    }
    for (const Condition& child : condition.children)
        collectComparisons(child, into);
}

// Whether every record passing `k` passes `c` (both on the same field, with
// the same letter-case rule).
bool implies(const Comparison& k, const Comparison& c)
{
    if (isIntegerField(c.field))
        return k.value.toLongLong() == c.value.toLongLong();
    const QString kept = c.caseInsensitive ? foldCase(k.value.toString()) : k.value.toString();
    const QString other = c.caseInsensitive ? foldCase(c.value.toString()) : c.value.toString();
    if (c.kind == Comparison::Kind::Equal)
        return k.kind == Comparison::Kind::Equal && kept == other;
    return other.isEmpty() || (!kept.isEmpty() && kept.startsWith(other));
}

}  // namespace

Condition Condition::essential() const
{
    std::vector<const Comparison*> comparisons;
    collectComparisons(*this, comparisons);
    // Per field and letter-case rule, the comparisons kept so far; no two of
    // them imply each other, so two of them already contradict.
    std::vector<const Comparison*> kept[kFieldCount][2];
    for (const Comparison* c : comparisons) {
        std::vector<const Comparison*>& group = kept[static_cast<int>(c->field)][c->caseInsensitive ? 1 : 0];
        if (group.size() >= 2)
            continue;
        if (std::any_of(group.begin(), group.end(), [&](const Comparison* k) { return implies(*k, *c); }))
            continue;
        std::erase_if(group, [&](const Comparison* k) { return implies(*c, *k); });
        group.push_back(c);
    }
    std::vector<Condition> parts;
    for (const Comparison* c : comparisons) {
        const auto& group = kept[static_cast<int>(c->field)][c->caseInsensitive ? 1 : 0];
        if (std::find(group.begin(), group.end(), c) != group.end())
            parts.push_back(compare(*c));
    }
    return all(std::move(parts));
}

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
