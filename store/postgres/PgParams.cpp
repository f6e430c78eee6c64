// Values bound to the server's statements in libpq's text form.
#include "store/postgres/PgParams.h"

#include "store/StoredKey.h"

#include <QString>
#include <cmath>
#include <limits>

namespace tarvik {
namespace {

// A key another program stored in a file: the server's key columns hold
// whole numbers and UTF-8 texts only, so a fraction stands at the whole
// number below it, a number too large for that at the top, and bytes that
// are not UTF-8 as far as they decode.
QByteArray keyText(const StoredKey& key)
{
    if (key.isInteger())
        return QByteArray::number(qlonglong(key.integerValue()));
    if (key.isReal()) {
        const double floor = std::floor(key.realValue());
        if (std::isnan(floor) || floor <= double(std::numeric_limits<qint64>::min()))
            return QByteArray::number(std::numeric_limits<qlonglong>::min());
        if (floor >= double(std::numeric_limits<qint64>::max()))
            return QByteArray::number(std::numeric_limits<qlonglong>::max());
        return QByteArray::number(qlonglong(floor));
    }
    return QString::fromUtf8(key.bytes()).toUtf8();
}

}  // namespace

std::optional<QByteArray> pgParamText(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<StoredKey>()) {
        const StoredKey key = value.value<StoredKey>();
        if (key.type() == StoredKey::Type::Null)
            return std::nullopt;
        return keyText(key);
    }
    return value.toString().toUtf8();
}

}  // namespace tarvik
