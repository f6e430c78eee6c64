// SQL statements of the server store, built with bound parameters only.
#include "store/postgres/PgSql.h"

#include "errors/Error.h"
#include "store/OrderKeys.h"
#include "store/StoreMessages.h"
#include "store/StoredKey.h"
#include "store/TextFold.h"
#include "store/postgres/PgSchema.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik {

namespace pgSql {
namespace {

SqlDialect serverDialect()
{
    SqlDialect dialect;
    dialect.placeholders = SqlDialect::Placeholders::Numbered;
    dialect.lowerCaseNames = true;
    dialect.ifNull = QStringLiteral("COALESCE");
    dialect.trueLiteral = QStringLiteral("TRUE");
    dialect.leftPart = QStringLiteral("left(%1, %2)");
    // The planner has no statistics of `left(fio, n) = x` and takes it to
    // pass 1 row in 200 on top of the key's range, which it weighs well: it
    // then thinks a name or street prefix rare, gathers all its rows through
    // the key's index and sorts them, however many there are, rather than
    // walking the order's index to the first window. A COALESCE it takes to
    // pass half the rows.
    dialect.textAfterKey = QStringLiteral("COALESCE(%1, FALSE)");
    // The server has no folding function of the program's own.
    dialect.folding = SqlDialect::Folding::TranslateLetters;
    dialect.fold = QStringLiteral("translate(%1, %2, %3)");
    // An index entry holds at most about 2700 bytes: a key holds its text as
    // wide as the field shows it (FIO 30, Ul 40 characters).
    dialect.fioKeyWidth = 30;
    dialect.ulKeyWidth = 40;
    return dialect;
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

}  // namespace

const SqlBuilder& builder()
{
    static const SqlBuilder server(serverDialect());
    return server;
}

int keyWidth(FieldId field)
{
    return builder().keyWidth(field);
}

QVariant textKey(FieldId field, const QVariant& value)
{
    return builder().textKey(field, value);
}

QString recordColumns()
{
    return builder().recordColumns();
}

SqlQuery page(Order order, const Record* from, Direction direction, const Condition* filter, int limit)
{
    const SqlBuilder& sql = builder();
    SqlQuery query;
    QStringList where;
    if (from) {
        std::vector<QVariant> keys = orderKeyValues(order, *from);
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = serverKey(keys[i], sql.isTextKey(sql.orderKeys(order)[qsizetype(i)]));
        where << sql.rowValueBeyond(order, direction, keys, query);
    }
    if (filter)
        where << sql.condition(*filter, query);
    query.sql = QStringLiteral("SELECT %1 FROM phones").arg(sql.recordColumns());
    if (!where.isEmpty())
        query.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const QString orderBy = sql.orderBy(order, direction == Direction::Backward);
    query.sql += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(orderBy, sql.bind(query, limit));
    return query;
}

SqlQuery first(Order order, const Condition& match)
{
    return builder().first(order, match);
}

namespace {

void comparisonsOf(const Condition& condition, std::vector<const Comparison*>& into)
{
    if (condition.type == Condition::Type::Compare)
        into.push_back(&condition.comparison);
    for (const Condition& child : condition.children)
        comparisonsOf(child, into);
}

// A text prefix that its key meets as a range (see SqlBuilder::comparison).
bool rangeOfKey(const Comparison& c)
{
    if (c.kind != Comparison::Kind::Prefix || builder().keyColumn(c.field).isEmpty())
        return false;
    const QString folded = foldCase(c.value.toString());
    return !folded.isEmpty() && folded.toUcs4().size() < keyWidth(c.field) && !prefixUpperBound(folded).isEmpty();
}

}  // namespace

bool firstAlongOrder(Order order, const Condition& match)
{
    std::vector<const Comparison*> comparisons;
    comparisonsOf(match, comparisons);
    const FieldId leading = leadingField(order);
    return !comparisons.empty() && std::all_of(comparisons.begin(), comparisons.end(), [leading](const Comparison* c) {
        return c->field == leading && rangeOfKey(*c);
    });
}

SqlQuery passes(std::int64_t id, const Condition& filter)
{
    SqlQuery query;
    const QString idParam = builder().bind(query, qint64(id));
    const QString test = builder().condition(filter, query);
    query.sql = QStringLiteral("SELECT 1 FROM phones WHERE id = %1 AND %2").arg(idParam, test);
    return query;
}

SqlQuery keySample(const Condition* filter, int limit)
{
    return builder().keySample(filter, limit);
}

SqlQuery keySlices(const Condition* filter, int slices)
{
    const SqlBuilder& sql = builder();
    SqlQuery query;
    const QString test = filter ? sql.condition(*filter, query) : sql.dialect().trueLiteral;
    const QString count = sql.bind(query, slices);
    query.sql = QStringLiteral(
                    "WITH bounds AS (SELECT min(id) AS low, (max(id) - min(id)) / %3::bigint + 1 AS width FROM phones) "
                    "SELECT slice.* FROM bounds, generate_series(0, %3::bigint - 1) AS s(i), LATERAL "
                    "(SELECT %1 FROM phones WHERE id >= bounds.low + s.i * bounds.width "
                    "AND id < bounds.low + (s.i + 1) * bounds.width AND %2 ORDER BY id LIMIT 1) AS slice")
                    .arg(sql.keyColumns(), test, count);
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
