// SQL statements of the SQLite store, built with bound parameters only.
#include "store/sqlite/SqlText.h"

#include "store/OrderKeys.h"
#include "store/TextFold.h"
#include "store/sqlite/SqliteSchema.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace tarvik::sqlText {
namespace {

using sqliteSchema::kBlankInteger;

QString keyColumn(FieldId field)
{
    if (field == FieldId::FIO)
        return QStringLiteral("FIO_key");
    if (field == FieldId::Ul)
        return QStringLiteral("Ul_key");
    return {};
}

qint64 codePoints(const QString& text)
{
    return qint64(text.toUcs4().size());
}

// The least text above every text that begins with `prefix`: its last code
// point raised by one. None when that point is already the highest.
std::optional<QString> prefixUpperBound(const QString& prefix)
{
    QList<uint> points = prefix.toUcs4();
    if (points.isEmpty() || points.last() >= 0x10FFFF)
        return std::nullopt;
    uint next = points.last() + 1;
    if (next >= 0xD800 && next <= 0xDFFF)
        next = 0xE000;  // surrogates are no code points of their own
    points.last() = next;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

void appendAnd(SqlQuery& into, const QString& sql)
{
    if (!into.sql.isEmpty())
        into.sql += QStringLiteral(" AND ");
    into.sql += sql;
}

// A prefix range over a key column or an ordinary text expression.
void appendPrefix(SqlQuery& into, const QString& expression, const QString& prefix, bool asRange)
{
    if (asRange) {
        if (const std::optional<QString> upper = prefixUpperBound(prefix)) {
            appendAnd(into, QStringLiteral("%1 >= ? AND %1 < ?").arg(expression));
            into.params.push_back(prefix);
            into.params.push_back(*upper);
            return;
        }
    }
    appendAnd(into, QStringLiteral("substr(%1,1,?) = ?").arg(expression));
    into.params.push_back(codePoints(prefix));
    into.params.push_back(prefix);
}

void appendComparison(SqlQuery& into, const Comparison& c)
{
    const QString column = columnName(c.field);
    if (isIntegerField(c.field)) {
        // Written as the indexes write it, so that an index serves it.
        appendAnd(into, QStringLiteral("ifnull(%1,%2) = ?").arg(column).arg(kBlankInteger));
        into.params.push_back(c.value.toLongLong());
        return;
    }

    const QString constant = c.value.toString();
    const QString folded = foldCase(constant);
    const bool prefix = c.kind == Comparison::Kind::Prefix;
    if (prefix && constant.isEmpty()) {
        appendAnd(into, QStringLiteral("1"));
        return;
    }

    const QString key = keyColumn(c.field);
    if (!key.isEmpty()) {
        // The folded key narrows through the order's index; the stored text
        // then decides letter case. Folding keeps lengths, so a folded
        // prefix is the key's prefix.
        if (constant.isEmpty()) {
            appendAnd(into, QStringLiteral("%1 = ''").arg(key));
            return;
        }
        if (prefix)
            appendPrefix(into, key, folded, true);
        else {
            appendAnd(into, QStringLiteral("%1 = ?").arg(key));
            into.params.push_back(folded);
        }
        if (!c.caseInsensitive) {
            if (prefix)
                appendPrefix(into, column, constant, false);
            else {
                appendAnd(into, QStringLiteral("%1 = ?").arg(column));
                into.params.push_back(constant);
            }
        }
        return;
    }

    if (constant.isEmpty()) {
        appendAnd(into, QStringLiteral("ifnull(%1,'') = ''").arg(column));
        return;
    }
    const QString expression = c.caseInsensitive ? QStringLiteral("tarvik_fold(%1)").arg(column) : column;
    const QString value = c.caseInsensitive ? folded : constant;
    if (prefix)
        appendPrefix(into, expression, value, false);
    else {
        appendAnd(into, QStringLiteral("%1 = ?").arg(expression));
        into.params.push_back(value);
    }
}

void appendCondition(SqlQuery& into, const Condition& condition)
{
    if (condition.type == Condition::Type::Compare) {
        appendComparison(into, condition.comparison);
        return;
    }
    // Every node is a conjunction, so flattening needs no parentheses.
    for (const Condition& child : condition.children)
        appendCondition(into, child);
}

QString orderBy(Order order, bool descending, qsizetype firstKey = 0)
{
    QStringList terms;
    for (const QString& key : orderKeys(order).mid(firstKey))
        terms << (descending ? key + QStringLiteral(" DESC") : key);
    return terms.join(QStringLiteral(", "));
}

void foldFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray folded = foldCase(QString::fromUtf8(data, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString recordColumns()
{
    return QStringLiteral("id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd");
}

QString columnName(FieldId field)
{
    static const char* const names[kFieldCount] = {"N", "FIO", "NT", "Ndo", "Nko", "Ul", "Comment", "Ndd"};
    return QLatin1String(names[static_cast<int>(field)]);
}

QString indexName(Order order)
{
    switch (order) {
    case Order::Primary: return QStringLiteral("iPrimary");
    case Order::Name: return QStringLiteral("iName");
    case Order::Phone: return QStringLiteral("iPhone");
    case Order::Address: return QStringLiteral("iAddr");
    }
    return QStringLiteral("iPrimary");
}

const QStringList& orderKeys(Order order)
{
    static const QStringList primary{QStringLiteral("ifnull(N,-4294967296)"), QStringLiteral("id")};
    static const QStringList name{QStringLiteral("FIO_key"), QStringLiteral("id")};
    static const QStringList phone{QStringLiteral("ifnull(NT,-4294967296)"), QStringLiteral("id")};
    static const QStringList address{QStringLiteral("Ul_key"), QStringLiteral("ifnull(Ndo,-4294967296)"),
                                     QStringLiteral("ifnull(Nko,-4294967296)"), QStringLiteral("id")};
    switch (order) {
    case Order::Primary: return primary;
    case Order::Name: return name;
    case Order::Phone: return phone;
    case Order::Address: return address;
    }
    return primary;
}

bool alwaysTrue(const Condition& condition)
{
    if (condition.type == Condition::Type::Compare)
        return false;
    return std::all_of(condition.children.begin(), condition.children.end(), alwaysTrue);
}

SqlQuery condition(const Condition& condition)
{
    SqlQuery query;
    appendCondition(query, condition);
    if (query.sql.isEmpty())
        query.sql = QStringLiteral("1");
    return query;
}

namespace {

// The texts of the parts of a keyset read (see walk()), which depend only on
// the shape of the read; remembered, since a grid reads the same few shapes
// over and over.
const std::vector<QString>& walkTexts(bool idsOnly, Order order, bool fromGiven, Direction direction,
                                      const QString& filterSql, bool limited)
{
    using Shape = std::tuple<bool, int, bool, int, QString, bool>;
    thread_local std::map<Shape, std::vector<QString>> remembered;
    const Shape shape{idsOnly, int(order), fromGiven, int(direction), filterSql, limited};
    if (const auto it = remembered.find(shape); it != remembered.end())
        return it->second;

    const bool backward = direction == Direction::Backward;
    const QString head = QStringLiteral("SELECT %1 FROM Phones INDEXED BY %2")
                             .arg(idsOnly ? QStringLiteral("id") : recordColumns(), indexName(order));
    const QString limit = limited ? QStringLiteral(" LIMIT ?") : QString();
    // Keys held equal are left out of ORDER BY: SQLite does not see that an
    // expression held equal is constant, and would sort.
    const auto text = [&](QStringList where, qsizetype firstOrderKey) {
        if (!filterSql.isEmpty())
            where << filterSql;
        return head + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))) +
               QStringLiteral(" ORDER BY %1").arg(orderBy(order, backward, firstOrderKey)) + limit;
    };
    std::vector<QString> texts;
    if (!fromGiven) {
        texts.push_back(text({}, 0));
    } else {
        const QStringList& keys = orderKeys(order);
        for (qsizetype beyond = keys.size() - 1; beyond >= 0; --beyond) {
            QStringList where;
            for (qsizetype i = 0; i < beyond; ++i)
                where << keys[i] + QStringLiteral(" = ?");
            where << keys[beyond] + (backward ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
            texts.push_back(text(where, beyond));
        }
    }
    return remembered.emplace(shape, std::move(texts)).first->second;
}

// A read along `order`'s index from `from`, with `filter` tested on the way
// and "LIMIT ?" at the end when `limited`.
//
// SQLite seeks by a row value only over plain columns, and several keys are
// expressions, so "keys > from" is cut into one query per key: the first
// m - 1 keys equal and the last (id) beyond, then m - 2 equal and the next
// beyond, down to the first key beyond. Each is a plain seek; read one after
// the other they continue the order.
std::vector<SqlQuery> walk(bool idsOnly, Order order, const Record* from, Direction direction,
                           const Condition* filter, bool limited)
{
    SqlQuery test;
    if (filter && !alwaysTrue(*filter))
        test = condition(*filter);
    const std::vector<QString>& texts = walkTexts(idsOnly, order, from != nullptr, direction, test.sql, limited);
    const std::vector<QVariant> values = from ? orderKeyValues(order, *from) : std::vector<QVariant>{};
    std::vector<SqlQuery> parts;
    parts.reserve(texts.size());
    for (std::size_t part = 0; part < texts.size(); ++part) {
        SqlQuery query;
        query.sql = texts[part];
        // Part p holds the first m - 1 - p keys equal and the next beyond.
        const std::size_t bound = from ? values.size() - part : 0;
        query.params.assign(values.begin(), values.begin() + std::ptrdiff_t(bound));
        query.params.insert(query.params.end(), test.params.begin(), test.params.end());
        parts.push_back(std::move(query));
    }
    return parts;
}

}  // namespace

std::vector<SqlQuery> page(Order order, const Record* from, Direction direction, const Condition* filter)
{
    return walk(false, order, from, direction, filter, true);
}

std::vector<SqlQuery> orderIds(Order order, const Record* from, Direction direction, const Condition* filter)
{
    const std::optional<Condition> narrowing = filter ? indexPart(order, *filter) : std::nullopt;
    return walk(true, order, from, direction, narrowing ? &*narrowing : nullptr, false);
}

std::optional<Condition> seekPart(Order order, const Condition& condition)
{
    std::optional<Condition> part = indexPart(order, condition);
    if (part && order == Order::Address) {
        // iAddr seeks by the street, or skips over the streets to a house;
        // an apartment alone would mean reading the whole index.
        const bool seekable = std::any_of(part->children.begin(), part->children.end(), [](const Condition& c) {
            return c.comparison.field == FieldId::Ul || c.comparison.field == FieldId::Ndo;
        });
        if (!seekable)
            return std::nullopt;
    }
    return part;
}

std::optional<Condition> indexPart(Order order, const Condition& condition)
{
    // The fields whose SQL form reads only columns of the order's index
    // (the key columns, and the texts that iName and iAddr carry).
    const auto held = [order](FieldId field) {
        switch (order) {
        case Order::Primary: return field == FieldId::N;
        case Order::Name: return field == FieldId::FIO;
        case Order::Phone: return field == FieldId::NT;
        case Order::Address: return field == FieldId::Ul || field == FieldId::Ndo || field == FieldId::Nko;
        }
        return false;
    };
    std::vector<Condition> parts;
    const auto collect = [&](const auto& self, const Condition& node) -> void {
        if (node.type == Condition::Type::Compare) {
            if (held(node.comparison.field))
                parts.push_back(node);
            return;
        }
        for (const Condition& child : node.children)
            self(self, child);
    };
    collect(collect, condition);
    if (parts.empty())
        return std::nullopt;
    return Condition::all(std::move(parts));
}

SqlQuery matchIds(const Condition& filter, int limit, std::optional<Order> through)
{
    SqlQuery test = condition(filter);
    SqlQuery query;
    const QString index = through ? QStringLiteral(" INDEXED BY ") + indexName(*through) : QString();
    query.sql = QStringLiteral("SELECT id FROM Phones%1 WHERE %2 LIMIT ?").arg(index, test.sql);
    query.params = std::move(test.params);
    query.params.push_back(limit);
    return query;
}

SqlQuery first(Order order, const Condition& match)
{
    SqlQuery test = condition(match);
    SqlQuery query;
    query.sql = QStringLiteral("SELECT %1 FROM Phones WHERE %2 ORDER BY %3 LIMIT 1")
                    .arg(recordColumns(), test.sql, orderBy(order, false));
    query.params = std::move(test.params);
    return query;
}

static QString keyColumns()
{
    return QStringLiteral("id, ifnull(N,-4294967296), FIO_key, ifnull(NT,-4294967296), Ul_key, "
                          "ifnull(Ndo,-4294967296), ifnull(Nko,-4294967296)");
}

SqlQuery matchKeys(const Condition& filter, int limit)
{
    SqlQuery test = condition(filter);
    SqlQuery query;
    query.sql = QStringLiteral("SELECT %1 FROM Phones WHERE %2 LIMIT ?").arg(keyColumns(), test.sql);
    query.params = std::move(test.params);
    query.params.push_back(limit);
    return query;
}

SqlQuery keysInIdRange(const Condition* filter)
{
    // NOT INDEXED keeps the walk on row identities, where a filter's own
    // index would gather every match to sort them.
    SqlQuery query = filter ? condition(*filter) : SqlQuery{QStringLiteral("1"), {}};
    query.sql = QStringLiteral("SELECT %1 FROM Phones NOT INDEXED WHERE id >= ? AND id < ? AND %2 ORDER BY id LIMIT 1")
                    .arg(keyColumns(), query.sql);
    return query;
}

QString keysById()
{
    return QStringLiteral("SELECT %1 FROM Phones WHERE id = ?").arg(keyColumns());
}

QString insert()
{
    return QStringLiteral(
        "INSERT INTO Phones(N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, Ul_key) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

QString update()
{
    return QStringLiteral(
        "UPDATE Phones SET N = ?, FIO = ?, NT = ?, Ndo = ?, Nko = ?, Ul = ?, Comment = ?, Ndd = ?, "
        "FIO_key = ?, Ul_key = ? WHERE id = ?");
}

void registerFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tarvik_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, foldFunction, nullptr, nullptr, nullptr);
}

}  // namespace tarvik::sqlText
