/*
 * Holds the fixed table of indexes and the two ways to search it, by store order and by field
 * list. The table is built on first use and lives until the program ends, so the references and
 * pointers handed out can be kept.
 */
#include "directory/OrderDefinitions.h"

namespace tarvik {

const std::vector<IndexDefinition>& indexDefinitions()
{
    static const std::vector<IndexDefinition> indexes = {
        {QString(), QStringLiteral("N"), {FieldId::N}, false, Order::Primary},
        {QStringLiteral("iPhone"), QStringLiteral("NT"), {FieldId::NT}, true, Order::Phone},
        {QStringLiteral("iName"), QStringLiteral("FIO"), {FieldId::FIO}, true, Order::Name},
        {QStringLiteral("iAddr"), QStringLiteral("Ul;Ndo;Nko"), {FieldId::Ul, FieldId::Ndo, FieldId::Nko},
         true, Order::Address},
    };
    return indexes;
}

const IndexDefinition& indexFor(Order order)
{
    for (const IndexDefinition& index : indexDefinitions()) {
        if (index.order == order)
            return index;
    }
    // An order without an entry falls back to the first one, the primary index.
    return indexDefinitions().front();
}

const IndexDefinition* chooseIndex(const QString& fieldList, bool onlyCaseInsensitive)
{
    const auto& indexes = indexDefinitions();
    for (const IndexDefinition& index : indexes) {
        if (onlyCaseInsensitive && !index.caseInsensitive)
            continue;
        if (index.fields.compare(fieldList, Qt::CaseInsensitive) == 0)
            return &index;
    }
    // The added ";" lets only whole names match: "N;" does not begin "NT", while "Ul;Ndo;" begins
    // "Ul;Ndo;Nko".
    const QString prefix = fieldList + QLatin1Char(';');
    for (const IndexDefinition& index : indexes) {
        if (onlyCaseInsensitive && !index.caseInsensitive)
            continue;
        if (index.fields.startsWith(prefix, Qt::CaseInsensitive))
            return &index;
    }
    return nullptr;
}

}  // namespace tarvik
