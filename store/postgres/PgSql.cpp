// SQL statements of the server store, built with bound parameters only.
#include "store/postgres/PgSql.h"

#include "errors/Error.h"
#include "store/OrderKeys.h"
#include "store/StoreMessages.h"
#include "store/StoredKey.h"
#include "store/TextFold.h"
#include "store/postgres/PgSchema.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace tarvik {

QString PgQuery::bind(QVariant value)
{
    params.push_back(std::move(value));
    return QStringLiteral("$%1").arg(params.size());
}

namespace pgSql {
namespace {

QString columnName(FieldId field)
{
    static const char* const names[kFieldCount] = {"n", "fio", "nt", "ndo", "nko", "ul", "comment", "ndd"};
    return QLatin1String(names[static_cast<int>(field)]);
}

QString keyColumn(FieldId field)
{
    if (field == FieldId::FIO)
        return QStringLiteral("fio_key");
    if (field == FieldId::Ul)
        return QStringLiteral("ul_key");
    return {};
}

// The least text above every text that begins with `prefix`: its last code
// point raised by one. Empty when that point is already the highest.
QString prefixUpperBound(const QString& prefix)
{
    QList<uint> points = prefix.toUcs4();
    if (points.isEmpty() || points.last() >= 0x10FFFF)
        return {};
    uint next = points.last() + 1;
    if (next >= 0xD800 && next <= 0xDFFF)
        next = 0xE000;
    points.last() = next;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

QString textTest(const QString& expression, const QString& value, bool prefix, PgQuery& into)
{
    if (!prefix)
        return QStringLiteral("%1 = %2").arg(expression, into.bind(value));
    return QStringLiteral("left(%1, %2) = %3").arg(expression, into.bind(qint64(value.toUcs4().size())), into.bind(value));
}

// `column` folded on the server as foldCase() folds it.
QString foldedColumn(const QString& column, PgQuery& into)
{
    const FoldedLetters& letters = foldedLetters();
    return QStringLiteral("translate(%1, %2, %3)").arg(column, into.bind(letters.capitals), into.bind(letters.smalls));
}

QString comparison(const Comparison& c, PgQuery& into)
{
    const QString column = columnName(c.field);
    if (isIntegerField(c.field))
        return QStringLiteral("COALESCE(%1,%2) = %3").arg(column).arg(kBlankInteger).arg(into.bind(c.value.toLongLong()));

    const QString constant = c.value.toString();
    const bool prefix = c.kind == Comparison::Kind::Prefix;
    if (prefix && constant.isEmpty())
        return QStringLiteral("TRUE");
    const QString key = keyColumn(c.field);
    if (!key.isEmpty()) {
        // The folded key narrows through the order's index; the stored
        // text then decides letter case.
        if (constant.isEmpty())
            return QStringLiteral("%1 = ''").arg(key);
        const QString folded = foldCase(constant);
        // A key holds the field's width of its text: a constant as wide or
        // wider meets the key in that width, and the text itself decides.
        const QList<uint> points = folded.toUcs4();
        const int width = keyWidth(c.field);
        const bool beyondKey = points.size() >= width;
        QString test;
        const QString upper = prefix && !beyondKey ? prefixUpperBound(folded) : QString();
        if (beyondKey)
            test = QStringLiteral("%1 = %2").arg(key, into.bind(QString::fromUcs4(
                                                           reinterpret_cast<const char32_t*>(points.constData()), width)));
        else if (!upper.isEmpty())
            test = QStringLiteral("%1 >= %2 AND %1 < %3").arg(key, into.bind(folded), into.bind(upper));
        else
            test = textTest(key, folded, prefix, into);
        if (!c.caseInsensitive)
            test += QStringLiteral(" AND ") + textTest(column, constant, prefix, into);
        else if (beyondKey)
            test += QStringLiteral(" AND ") + textTest(foldedColumn(column, into), folded, prefix, into);
        return test;
    }
    if (constant.isEmpty())
        return QStringLiteral("COALESCE(%1,'') = ''").arg(column);
    if (!c.caseInsensitive)
        return textTest(column, constant, prefix, into);
    return textTest(foldedColumn(column, into), foldCase(constant), prefix, into);
}

// A field's value as its column takes it: a whole number within 32 bits,
// a text, or NULL for a blank (the empty text included).
QVariant fieldValue(FieldId field, const QVariant& value)
{
    if (value.isNull() || (!isIntegerField(field) && value.toString().isEmpty()))
        return {};
    if (!isIntegerField(field))
        return value.toString();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw Error(storeMessage::invalidValue(pgSchema::columnName(field), value.toString()));
    return number;
}

bool isTextKey(const QString& key)
{
    return key == u"fio_key" || key == u"ul_key";
}

// A key of a record read from a file store as the server's key column takes
// it. The file may hold any value in any column and orders numbers before
// texts, while the server's keys are whole numbers or texts: a fraction
// stands at the whole number below it, a text in a number key above every
// number, a number in a text key below every text, bytes that are not
// UTF-8 as far as they decode.
QVariant serverKey(const QVariant& key, bool inTextColumn)
{
    if (key.metaType() != QMetaType::fromType<StoredKey>())
        return key;
    const StoredKey stored = key.value<StoredKey>();
    const bool number = stored.type() == StoredKey::Type::Number;
    if (inTextColumn)
        return number || stored.type() == StoredKey::Type::Null ? QString(QLatin1String("")) : QString::fromUtf8(stored.bytes());
    if (stored.isInteger())
        return qint64(stored.integerValue());
    if (!number)
        return stored.type() == StoredKey::Type::Null ? qint64(kBlankInteger) : std::numeric_limits<qint64>::max();
    const double floor = std::floor(stored.realValue());
    if (!(floor > double(std::numeric_limits<qint64>::min())))
        return std::numeric_limits<qint64>::min();
    if (floor >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(floor);
}

QString orderBy(Order order, bool descending)
{
    QStringList terms;
    for (const QString& key : orderKeys(order))
        terms << (descending ? key + QStringLiteral(" DESC") : key);
    return terms.join(QStringLiteral(", "));
}

}  // namespace

int keyWidth(FieldId field)
{
    return field == FieldId::Ul ? 40 : 30;
}

QVariant textKey(FieldId field, const QVariant& value)
{
    const QList<uint> points = value.toString().toUcs4();
    if (points.size() <= keyWidth(field))
        return tarvik::textKey(value);
    return tarvik::textKey(QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), keyWidth(field)));
}

QString recordColumns()
{
    return QStringLiteral("id, n, fio, nt, ndo, nko, ul, comment, ndd, fio_key, ul_key");
}

QString indexName(Order order)
{
    switch (order) {
    case Order::Primary: return QStringLiteral("iprimary");
    case Order::Name: return QStringLiteral("iname");
    case Order::Phone: return QStringLiteral("iphone");
    case Order::Address: return QStringLiteral("iaddr");
    }
    return QStringLiteral("iprimary");
}

const QStringList& orderKeys(Order order)
{
    static const QStringList primary{QStringLiteral("COALESCE(n,-4294967296)"), QStringLiteral("id")};
    static const QStringList name{QStringLiteral("fio_key"), QStringLiteral("id")};
    static const QStringList phone{QStringLiteral("COALESCE(nt,-4294967296)"), QStringLiteral("id")};
    static const QStringList address{QStringLiteral("ul_key"), QStringLiteral("COALESCE(ndo,-4294967296)"),
                                     QStringLiteral("COALESCE(nko,-4294967296)"), QStringLiteral("id")};
    switch (order) {
    case Order::Primary: return primary;
    case Order::Name: return name;
    case Order::Phone: return phone;
    case Order::Address: return address;
    }
    return primary;
}

QString condition(const Condition& tree, PgQuery& into)
{
    if (tree.type == Condition::Type::Compare)
        return comparison(tree.comparison, into);
    QStringList parts;
    for (const Condition& child : tree.children)
        parts << condition(child, into);
    return parts.isEmpty() ? QStringLiteral("TRUE") : parts.join(QStringLiteral(" AND "));
}

PgQuery page(Order order, const Record* from, Direction direction, const Condition* filter, int limit)
{
    const bool backward = direction == Direction::Backward;
    PgQuery query;
    QStringList where;
    if (from) {
        QStringList values;
        const std::vector<QVariant> keys = orderKeyValues(order, *from);
        for (std::size_t i = 0; i < keys.size(); ++i)
            values << query.bind(serverKey(keys[i], isTextKey(orderKeys(order)[qsizetype(i)])));
        where << QStringLiteral("(%1) %2 (%3)")
                     .arg(orderKeys(order).join(u','), backward ? QStringLiteral("<") : QStringLiteral(">"),
                          values.join(u','));
    }
    if (filter)
        where << pgSql::condition(*filter, query);
    query.sql = QStringLiteral("SELECT %1 FROM phones").arg(recordColumns());
    if (!where.isEmpty())
        query.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    query.sql += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(orderBy(order, backward), query.bind(limit));
    return query;
}

PgQuery first(Order order, const Condition& match)
{
    PgQuery query;
    const QString test = condition(match, query);
    query.sql = QStringLiteral("SELECT %1 FROM phones WHERE %2 ORDER BY %3 LIMIT 1")
                    .arg(recordColumns(), test, orderBy(order, false));
    return query;
}

PgQuery passes(std::int64_t id, const Condition& filter)
{
    PgQuery query;
    const QString idParam = query.bind(qint64(id));
    const QString test = condition(filter, query);
    query.sql = QStringLiteral("SELECT 1 FROM phones WHERE id = %1 AND %2").arg(idParam, test);
    return query;
}

namespace {

QString keyColumns()
{
    return QStringLiteral("id, COALESCE(n,-4294967296), fio_key, COALESCE(nt,-4294967296), ul_key, "
                          "COALESCE(ndo,-4294967296), COALESCE(nko,-4294967296)");
}

}  // namespace

PgQuery keySample(const Condition* filter, int limit)
{
    PgQuery query;
    const QString test = filter ? condition(*filter, query) : QStringLiteral("TRUE");
    query.sql = QStringLiteral("SELECT %1 FROM phones WHERE %2 LIMIT %3").arg(keyColumns(), test, query.bind(limit));
    return query;
}

PgQuery keySlices(const Condition* filter, int slices)
{
    PgQuery query;
    const QString test = filter ? condition(*filter, query) : QStringLiteral("TRUE");
    const QString count = query.bind(slices);
    query.sql = QStringLiteral(
                    "WITH bounds AS (SELECT min(id) AS low, (max(id) - min(id)) / %3::bigint + 1 AS width FROM phones) "
                    "SELECT slice.* FROM bounds, generate_series(0, %3::bigint - 1) AS s(i), LATERAL "
                    "(SELECT %1 FROM phones WHERE id >= bounds.low + s.i * bounds.width "
                    "AND id < bounds.low + (s.i + 1) * bounds.width AND %2 ORDER BY id LIMIT 1) AS slice")
                    .arg(keyColumns(), test, count);
    return query;
}

QString opening()
{
    return QStringLiteral("SELECT COALESCE(has_table_privilege(to_regclass('phones'), 'UPDATE'), false)");
}

QString byId()
{
    return QStringLiteral("SELECT %1 FROM phones WHERE id = $1").arg(recordColumns());
}

QString count()
{
    return QStringLiteral("SELECT n FROM phones_count");
}

QString insert()
{
    return QStringLiteral(
        "INSERT INTO phones(n, fio, nt, ndo, nko, ul, comment, ndd, fio_key, ul_key) "
        "VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) RETURNING id");
}

QString update()
{
    return QStringLiteral(
               "UPDATE phones SET n = $1, fio = $2, nt = $3, ndo = $4, nko = $5, ul = $6, comment = $7, ndd = $8, "
        "fio_key = $9, ul_key = $10 WHERE id = $11 RETURNING ") + recordColumns();
}

std::vector<QVariant> recordValues(const Record& record)
{
    std::vector<QVariant> values;
    values.reserve(kFieldCount + 2);
    for (int i = 0; i < kFieldCount; ++i)
        values.push_back(fieldValue(FieldId(i), record.values[i]));
    values.push_back(textKey(FieldId::FIO, record[FieldId::FIO]));
    values.push_back(textKey(FieldId::Ul, record[FieldId::Ul]));
    return values;
}

namespace {

// The records' locks live in a space of their own among the server's
// advisory locks: the table (its oid, so that directories in other schemas
// of the database never meet), then the id folded into 31 bits.
QString recordLockKey(const QString& id)
{
    return QStringLiteral("('phones'::regclass::oid::bigint - 2147483648)::int, (%1::bigint % 2147483648)::int").arg(id);
}

}  // namespace

QString tryLockRecord()
{
    return QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(recordLockKey(QStringLiteral("$1")));
}

QString writeTransaction()
{
    return QStringLiteral("SELECT pg_current_xact_id()::xid::text, pg_advisory_xact_lock(%1)")
        .arg(recordLockKey(QStringLiteral("$1")));
}

QString unlockRecord()
{
    return QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(recordLockKey(QStringLiteral("$1")));
}

QString lockedRead()
{
    return QStringLiteral("SELECT %1, xmin::text FROM phones WHERE id = $1").arg(recordColumns());
}

QString updateUnchanged()
{
    return QStringLiteral(
               "UPDATE phones SET n = $1, fio = $2, nt = $3, ndo = $4, nko = $5, ul = $6, comment = $7, ndd = $8, "
               "fio_key = $9, ul_key = $10 WHERE id = $11 AND xmin = $12::xid RETURNING ") +
           recordColumns();
}

QString removeRow()
{
    return QStringLiteral(
               "WITH lock AS (SELECT pg_try_advisory_xact_lock(%1) AS free), "
               "gone AS (DELETE FROM phones WHERE id = "
               "(SELECT id FROM phones WHERE id = $1 AND (SELECT free FROM lock) FOR UPDATE NOWAIT) RETURNING id) "
               "SELECT free, (SELECT count(*) FROM gone) FROM lock")
        .arg(recordLockKey(QStringLiteral("$1")));
}

QString replayPosition()
{
    return QStringLiteral("SELECT pg_last_wal_replay_lsn()::text");
}

}  // namespace pgSql
}  // namespace tarvik
