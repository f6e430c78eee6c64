#pragma once

#include "store/Order.h"
#include "store/Record.h"

#include <QVariant>
#include <vector>

namespace tarvik {

// Blank integers stand below every 32-bit number inside keys, so that blanks
// sort first and no key holds NULL (a row-value comparison with NULL is
// never true). Every engine stores its keys this way, so they order alike;
// SqlBuilder and the schemas write their key expressions from this constant.
inline constexpr qint64 kBlankInteger = -4294967296LL;

// A field's value as an order key holds it: integers with blanks lowest,
// texts folded by foldCase() with blanks as the empty text.
QVariant integerKey(const QVariant& value);
QVariant textKey(const QVariant& value);

// The field whose key leads `order`: N, FIO, NT, Ul.
FieldId leadingField(Order order);

// The values of `order`'s keys for `record`, the last one its id: its
// stored keys when it has them, else as its values give them.
std::vector<QVariant> orderKeyValues(Order order, const Record& record);

}  // namespace tarvik
