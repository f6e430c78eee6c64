// SQL statements of the SQLite store, built with bound parameters only.
#include "store/sqlite/SqlText.h"

#include "store/OrderKeys.h"
#include "store/TextFold.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace tarvik::sqlText {
namespace {

SqlDialect sqliteDialect()
{
    SqlDialect dialect;
    dialect.placeholders = SqlDialect::Placeholders::InOrder;
    dialect.ifNull = QStringLiteral("ifnull");
    dialect.trueLiteral = QStringLiteral("1");
    dialect.leftPart = QStringLiteral("substr(%1,1,%2)");
    dialect.folding = SqlDialect::Folding::Function;
    dialect.fold = QStringLiteral("tarvik_fold(%1)");
    return dialect;
}

void appendAnd(SqlQuery& into, const QString& sql)
{
    if (!into.sql.isEmpty())
        into.sql += QStringLiteral(" AND ");
    into.sql += sql;
}

QString orderBy(Order order, bool descending, qsizetype firstKey = 0)
{
    return builder().orderBy(order, descending, firstKey);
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

void spentFunction(sqlite3_context* context, int, sqlite3_value**)
{
    auto* budget = static_cast<WalkBudget*>(sqlite3_user_data(context));
    sqlite3_result_int(context, ++budget->looked > budget->limit ? 1 : 0);
}

}  // namespace

const SqlBuilder& builder()
{
    static const SqlBuilder sqlite(sqliteDialect());
    return sqlite;
}

QString recordColumns()
{
    return builder().recordColumns();
}

QString columnName(FieldId field)
{
    return builder().column(field);
}

QString indexName(Order order)
{
    return builder().indexName(order);
}

const QStringList& orderKeys(Order order)
{
    return builder().orderKeys(order);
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
    // SQLite refuses an expression nested more than 1000 deep, and a
    // statement of more than 32766 values: a filter of thousands of terms
    // is written with the few that decide it.
    query.sql = builder().condition(condition.essential(), query);
    return query;
}

namespace {

// What a placeholder of a keyset read binds: one of the from-record's key
// values (0 and up), the test's values, or the row limit.
constexpr int kTestValues = -1;
constexpr int kRowLimit = -2;

// One statement of a keyset read: its text, and what its placeholders bind,
// in their order.
struct WalkPart {
    QString text;
    std::vector<int> slots;
};

// The statements of a keyset read (see walk()), which depend only on the
// shape of the read; remembered, since a grid reads the same few shapes over
// and over.
const std::vector<WalkPart>& walkTexts(const QString& columns, Order order, bool fromGiven, Direction direction,
                                       const QString& filterSql, bool limited)
{
    using Shape = std::tuple<QString, int, bool, int, QString, bool>;
    thread_local std::map<Shape, std::vector<WalkPart>> remembered;
    const Shape shape{columns, int(order), fromGiven, int(direction), filterSql, limited};
    if (const auto it = remembered.find(shape); it != remembered.end())
        return it->second;

    const bool backward = direction == Direction::Backward;
    const QString head = QStringLiteral("SELECT %1 FROM Phones INDEXED BY %2").arg(columns, indexName(order));
    const QString limit = limited ? QStringLiteral(" LIMIT ?") : QString();
    // Keys held equal are left out of ORDER BY: SQLite does not see that an
    // expression held equal is constant, and would sort.
    const auto part = [&](QStringList where, std::vector<int> slots, qsizetype firstOrderKey) {
        if (!filterSql.isEmpty()) {
            where << filterSql;
            slots.push_back(kTestValues);
        }
        if (limited)
            slots.push_back(kRowLimit);
        return WalkPart{head +
                            (where.isEmpty() ? QString()
                                             : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))) +
                            QStringLiteral(" ORDER BY %1").arg(orderBy(order, backward, firstOrderKey)) + limit,
                        std::move(slots)};
    };
    std::vector<WalkPart> parts;
    if (!fromGiven) {
        parts.push_back(part({}, {}, 0));
    } else {
        for (SqlBuilder::KeysetArm& arm : builder().keysetArms(order, direction))
            parts.push_back(part(std::move(arm.where), std::move(arm.keys), arm.firstOrderKey));
    }
    return remembered.emplace(shape, std::move(parts)).first->second;
}

// The test of a walk: nothing for no filter.
SqlQuery testOf(const Condition* filter)
{
    return filter && !alwaysTrue(*filter) ? condition(*filter) : SqlQuery{};
}

// A read of `columns` along `order`'s index from `from`, with `test` tested
// on the way and at most `limit` rows when given.
//
// SQLite seeks by a row value only over plain columns, and several keys are
// expressions, so "keys beyond from" is written out as one part for each
// key (see walkTexts()). Read one after the other they continue the order.
std::vector<SqlQuery> walk(const QString& columns, Order order, const Record* from, Direction direction,
                           const SqlQuery& test, std::optional<int> limit)
{
    const std::vector<WalkPart>& texts =
        walkTexts(columns, order, from != nullptr, direction, test.sql, limit.has_value());
    const std::vector<QVariant> values = from ? orderKeyValues(order, *from) : std::vector<QVariant>{};
    std::vector<SqlQuery> parts;
    parts.reserve(texts.size());
    for (const WalkPart& part : texts) {
        SqlQuery query;
        query.sql = part.text;
        for (int slot : part.slots) {
            if (slot == kTestValues)
                query.params.insert(query.params.end(), test.params.begin(), test.params.end());
            else if (slot == kRowLimit)
                query.params.emplace_back(*limit);
            else
                query.params.push_back(values[std::size_t(slot)]);
        }
        parts.push_back(std::move(query));
    }
    return parts;
}

}  // namespace

bool pagesReadTextKeys(Order order)
{
    return order == Order::Name || order == Order::Address;
}

// The columns of a page of `order` (see pagesReadTextKeys()).
QString pageColumns(Order order)
{
    return pagesReadTextKeys(order) ? recordColumns() : builder().fieldColumns();
}

std::vector<SqlQuery> page(Order order, const Record* from, Direction direction, const Condition* filter, int limit)
{
    return walk(pageColumns(order), order, from, direction, testOf(filter), limit);
}

std::vector<SqlQuery> orderIds(Order order, const Record* from, Direction direction, const Condition* filter)
{
    const std::optional<Condition> narrowing = filter ? indexPart(order, *filter) : std::nullopt;
    return walk(QStringLiteral("id"), order, from, direction, testOf(narrowing ? &*narrowing : nullptr), std::nullopt);
}

std::vector<SqlQuery> testedPage(Order order, const Record* from, Direction direction, const Condition& filter)
{
    // Only a part that the index seeks by bounds the entries skipped
    // unseen; any other part is tested on the rows, where they are counted.
    std::optional<Condition> narrowing = indexPart(order, filter);
    const FieldId leading = leadingField(order);
    if (narrowing && std::none_of(narrowing->children.begin(), narrowing->children.end(),
                                  [leading](const Condition& c) { return c.comparison.field == leading; }))
        narrowing.reset();
    // A row that fails the filter is counted against the budget, and the
    // row at which the budget is spent comes out to tell it.
    SqlQuery test = testOf(narrowing ? &*narrowing : nullptr);
    const SqlQuery passes = condition(filter);
    appendAnd(test, QStringLiteral("((%1) OR tarvik_spent())").arg(passes.sql));
    test.params.insert(test.params.end(), passes.params.begin(), passes.params.end());
    return walk(pageColumns(order), order, from, direction, test, std::nullopt);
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
    return builder().first(order, match.essential());
}

SqlQuery matchKeys(const Condition& filter, int limit)
{
    const Condition essential = filter.essential();
    return builder().keySample(&essential, limit);
}

SqlQuery keysInIdRange(const Condition* filter)
{
    // NOT INDEXED keeps the walk on row identities, where a filter's own
    // index would gather every match to sort them.
    SqlQuery query = filter ? condition(*filter) : SqlQuery{QStringLiteral("1"), {}};
    query.sql = QStringLiteral("SELECT %1 FROM Phones NOT INDEXED WHERE id >= ? AND id < ? AND %2 ORDER BY id LIMIT 1")
                    .arg(builder().keyColumns(), query.sql);
    return query;
}

QString keysById()
{
    return QStringLiteral("SELECT %1 FROM Phones WHERE id = ?").arg(builder().keyColumns());
}

QString insert()
{
    return QStringLiteral(
        "INSERT INTO Phones(N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, Ul_key) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

QString update(const std::vector<FieldId>& changed)
{
    QStringList assignments;
    for (FieldId field : changed)
        assignments << columnName(field) + QStringLiteral(" = ?");
    for (FieldId field : changed) {
        if (const QString key = builder().keyColumn(field); !key.isEmpty())
            assignments << key + QStringLiteral(" = ?");
    }
    // Nothing changed: the statement still tells whether the record is there.
    if (assignments.isEmpty())
        assignments << QStringLiteral("id = id");
    return QStringLiteral("UPDATE Phones SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", ")));
}

void registerFunctions(sqlite3* db, WalkBudget* budget)
{
    thread_local WalkBudget neverSpent{0, std::numeric_limits<int>::max()};
    // Not deterministic: SQLite must call it on every row it tests.
    sqlite3_create_function_v2(db, "tarvik_spent", 0, SQLITE_UTF8, budget ? budget : &neverSpent, spentFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tarvik_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, foldFunction, nullptr, nullptr, nullptr);
}

}  // namespace tarvik::sqlText
