// The order keys of a record, as every engine's indexes hold them.
#include "store/OrderKeys.h"

#include "store/StoredKey.h"
#include "store/TextFold.h"

namespace tarvik {

QVariant integerKey(const QVariant& value)
{
    // Widened to 64 bits so that a number and the blank constant, which no 32-bit int can hold,
    // share one type: 5 gives 5, a blank gives -4294967296.
    return value.isNull() ? QVariant(kBlankInteger) : QVariant(value.toLongLong());
}

QVariant textKey(const QVariant& value)
{
    // QLatin1String("") makes an empty but non-null QString, where a plain QString() would be a
    // null one.
    return QVariant(value.isNull() ? QString(QLatin1String("")) : foldCase(value.toString()));
}

FieldId leadingField(Order order)
{
    switch (order) {
    case Order::Primary: return FieldId::N;
    case Order::Name: return FieldId::FIO;
    case Order::Phone: return FieldId::NT;
    case Order::Address: return FieldId::Ul;
    }
    return FieldId::N;
}

std::vector<QVariant> orderKeyValues(Order order, const Record& record)
{
    const QVariant id(qint64(record.id));
    // Keys from this branch are variants holding a StoredKey, those from the values below hold a
    // qint64 or QString; a caller has to accept both. The id is a qint64 either way.
    if (const StoredKeys* stored = record.storedKeys.get()) {
        const auto key = [](const StoredKey& k) { return QVariant::fromValue(k); };
        switch (order) {
        case Order::Primary: return {key(stored->n), id};
        case Order::Name: return {key(stored->fio), id};
        case Order::Phone: return {key(stored->nt), id};
        case Order::Address: return {key(stored->ul), key(stored->ndo), key(stored->nko), id};
        }
        return {};
    }
    switch (order) {
    case Order::Primary: return {integerKey(record[FieldId::N]), id};
    case Order::Name: return {textKey(record[FieldId::FIO]), id};
    case Order::Phone: return {integerKey(record[FieldId::NT]), id};
    case Order::Address:
        // With Ndo 12 and Nko blank this yields the folded Ul, 12, -4294967296, id.
        return {textKey(record[FieldId::Ul]), integerKey(record[FieldId::Ndo]), integerKey(record[FieldId::Nko]), id};
    }
    return {};
}

}  // namespace tarvik
