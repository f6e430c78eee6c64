/*
 * Decides how a lookup by key fields is searched and builds the condition that matching records
 * must meet. chooseLocatePath tries the view's own index, then another index, and falls back to a
 * scan; buildLocateMatch takes that result and lets it decide how key values are converted and
 * which case rule applies. SecondAccessPath keeps an index and a copy of the filter between
 * lookups.
 */
#include "directory/LocatePath.h"

#include "directory/ValueConversion.h"
#include "directory/WholeNumber.h"
#include "errors/Error.h"

#include <QStringList>
#include <limits>

namespace tarvik {

namespace {

// The comparison of one text key; an empty prefix matches every record and
// so adds no comparison.
std::optional<Comparison> textComparison(FieldId field, const QVariant& text, bool prefix, bool caseInsensitive)
{
    // A null text is searched as an empty string: a whole key then compares equal to "", while a
    // prefix key drops out below.
    const QString key = text.isNull() ? QString() : text.toString();
    if (prefix && key.isEmpty())
        return std::nullopt;
    Comparison c;
    c.field = field;
    c.kind = prefix ? Comparison::Kind::Prefix : Comparison::Kind::Equal;
    c.caseInsensitive = caseInsensitive;
    c.value = QVariant(key);
    return c;
}

Comparison integerComparison(FieldId field, int value)
{
    Comparison c;
    c.field = field;
    c.value = QVariant(value);
    return c;
}

// Paths a and b: the key is converted as an assignment to the field would be.
int indexedIntegerKey(const Field& field, const QVariant& value)
{
    const QVariant converted = convertAssignedValue(field, value);
    // A null result holds no integer to search for, so it is refused rather than read as 0.
    if (converted.isNull())
        throw Error(QStringLiteral("Invalid value for field '%1'").arg(field.DisplayName()));
    return converted.toInt();
}

// The scan: a text is read by the whole-number rule before any record is examined.
int scannedIntegerKey(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        // The value must fit an int before the cast: 3000000000 held as LongLong leaves the switch
        // and ends in the error below.
        if (ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        break;
    }
    default:
        if (auto v = readWholeNumber(value.toString()))
            return *v;
        break;
    }
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
}

}  // namespace

LocatePath chooseLocatePath(const IndexDefinition& current, const std::vector<const Field*>& keyFields,
                            bool caseInsensitive)
{
    // The keys must be the leading fields of the current index, in its order: Ul, Ndo fits
    // Ul;Ndo;Nko, but Ndo alone does not. The case option is compared for text fields only, as it
    // has no bearing on integers.
    bool alongCurrent = !keyFields.empty() && keyFields.size() <= current.keyFields.size();
    for (size_t i = 0; alongCurrent && i < keyFields.size(); ++i) {
        if (keyFields[i]->id != current.keyFields[i])
            alongCurrent = false;
        else if (!keyFields[i]->isInteger() && caseInsensitive != current.caseInsensitive)
            alongCurrent = false;
    }
    if (alongCurrent)
        return {LocatePathKind::CurrentOrder, &current};

    QStringList names;
    for (const Field* f : keyFields)
        names << f->FieldName;
    const IndexDefinition* other = chooseIndex(names.join(QLatin1Char(';')), caseInsensitive);
    // Without the case option chooseIndex may still return a case-insensitive index. FIO looked up
    // case-sensitively finds iName, is turned down here and ends in a scan.
    if (other && other->caseInsensitive == caseInsensitive)
        return {LocatePathKind::OtherIndex, other};
    return {LocatePathKind::Scan, &current};
}

Condition buildLocateMatch(const LocatePath& path, const std::vector<const Field*>& keyFields,
                           const std::vector<QVariant>& values, bool caseInsensitive, bool partialKey)
{
    const bool indexed = path.kind != LocatePathKind::Scan;
    const bool textCase = indexed ? path.index->caseInsensitive : caseInsensitive;
    std::vector<Condition> parts;
    for (size_t i = 0; i < keyFields.size(); ++i) {
        const Field& field = *keyFields[i];
        const QVariant& value = values[i];
        if (field.isInteger()) {
            const int key = indexed ? indexedIntegerKey(field, value) : scannedIntegerKey(value);
            parts.push_back(Condition::compare(integerComparison(field.id, key)));
            continue;
        }
        const bool prefix = partialKey && i + 1 == keyFields.size();
        const QVariant text = indexed ? convertAssignedValue(field, value)
                                      : (value.isNull() ? QVariant() : QVariant(textOf(value)));
        if (auto c = textComparison(field.id, text, prefix, textCase))
            parts.push_back(Condition::compare(*c));
    }
    return Condition::all(std::move(parts));
}

const SecondAccessPath& SecondAccessPath::open(const std::vector<const Field*>& keyFields, bool caseInsensitive,
                                               const IndexDefinition* index, const Condition* filter)
{
    std::vector<FieldId> ids;
    for (const Field* f : keyFields)
        ids.push_back(f->id);
    // On reuse the index and filter arguments are ignored, so a changed filter takes effect only
    // after drop(), which makes isOpen() false.
    if (isOpen() && ids == keyFields_ && caseInsensitive == caseInsensitive_)
        return *this;
    keyFields_ = std::move(ids);
    caseInsensitive_ = caseInsensitive;
    index_ = index;
    // The filter is copied, so the caller's condition need not outlive this call; the index is
    // kept as a pointer and must.
    filter_ = filter ? std::optional<Condition>(*filter) : std::nullopt;
    return *this;
}

}  // namespace tarvik
