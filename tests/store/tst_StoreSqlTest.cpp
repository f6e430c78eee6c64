// The SQL the store runs: its text, its bound values, its plans, and its
// agreement with the in-memory test of the same conditions.
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tarvik {
namespace {

using namespace storetest;

// Named parameter type keeps the braces a list: `values({12})` is one element of value 12, not a
// vector of twelve, and `values({})` is empty.
std::vector<QVariant> values(std::initializer_list<QVariant> list)
{
    return std::vector<QVariant>(list);
}

// Text and bound values are both compared exactly, so a respelled expression or a changed order of
// binding fails here even if the rows selected would be the same.
TEST(StoreSql, WritesEachComparisonWithBoundValuesOnly)
{
    // A case-sensitive prefix takes two steps. For "ИВ" the folded key is ranged from "ив" up to
    // but not including "иг", the last letter stepped on by one; that also lets in "Ив", so substr
    // of the first 2 characters of FIO then settles the case. With case ignored the range alone
    // decides. Comment and Ndd are tested on the column itself, by substr or tarvik_fold, without
    // a key range.
    const struct {
        Condition condition;
        QString sql;
        // An empty text and the empty condition bind nothing; their SQL is complete as it stands.
        // Nested groups bind in reading order, so the inner 2 follows the outer 1.
        std::vector<QVariant> params;
    } cases[] = {
        {numberEquals(FieldId::Ndo, 12), QStringLiteral("ifnull(Ndo,-4294967296) = ?"), values({12})},
        {textPrefix(FieldId::FIO, QStringLiteral("ИВ")),
         QStringLiteral("FIO_key >= ? AND FIO_key < ? AND substr(FIO,1,?) = ?"),
         values({QStringLiteral("ив"), QStringLiteral("иг"), 2, QStringLiteral("ИВ")})},
        {textPrefix(FieldId::FIO, QStringLiteral("Ив"), true), QStringLiteral("FIO_key >= ? AND FIO_key < ?"),
         values({QStringLiteral("ив"), QStringLiteral("иг")})},
        {textEquals(FieldId::Ul, QStringLiteral("O'Neil")), QStringLiteral("Ul_key = ? AND Ul = ?"),
         values({QStringLiteral("o'neil"), QStringLiteral("O'Neil")})},
        {textEquals(FieldId::Ul, QString()), QStringLiteral("Ul_key = ''"), values({})},
        {textPrefix(FieldId::Comment, QStringLiteral("50%_")), QStringLiteral("substr(Comment,1,?) = ?"),
         values({4, QStringLiteral("50%_")})},
        {textEquals(FieldId::Ndd, QStringLiteral("Аб"), true), QStringLiteral("tarvik_fold(Ndd) = ?"),
         values({QStringLiteral("аб")})},
        {Condition{}, QStringLiteral("1"), values({})},
        {Condition::all({numberEquals(FieldId::N, 1), Condition::all({numberEquals(FieldId::Nko, 2)})}),
         QStringLiteral("ifnull(N,-4294967296) = ? AND ifnull(Nko,-4294967296) = ?"), values({1, 2})},
    };
    for (const auto& c : cases) {
        const SqlQuery query = sqlText::condition(c.condition);
        EXPECT_EQ(query.sql, c.sql) << describe(c.condition);
        // Fatal on a mismatch, because the loop below indexes both lists by the expected size.
        ASSERT_EQ(query.params.size(), c.params.size()) << describe(c.condition);
        // Values are compared as text, so an int 2 and a 64-bit 2 count as equal.
        for (std::size_t i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(query.params[i].toString(), c.params[i].toString()) << describe(c.condition) << " #" << i;
    }
}

// A page continues from the keys of a given record. One statement per key level replaces a single
// condition joined by OR, so that each can be a plain index seek.
TEST(StoreSql, WritesKeysetPagesAsSeeksByTheFirstKeyWithoutOffset)
{
    // The apartment is left null on purpose: its bound value must then be -4294967296, the same
    // number the SQL puts in place of a null, or rows without an apartment would be lost between
    // pages.
    const Record from = TempStore::row(5, QStringLiteral("Б"), std::nullopt, 2, std::nullopt, QStringLiteral("Мира"));
    const std::vector<SqlQuery> forward = sqlText::page(Order::Address, &from, Direction::Forward, nullptr, 20);
    const QString select = QStringLiteral("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, Ul_key FROM Phones INDEXED BY iAddr WHERE ");
    // Equal keys with an id beyond, then with an apartment beyond, a house
    // beyond, a street beyond: each a seek of its own, each limited.
    const struct {
        // Traced for this record: first "мира", house 2, no apartment, id above 0; then "мира",
        // house 2, any apartment; then "мира", houses above 2; then streets after "мира". The arms
        // don't overlap, and read in this sequence they give the address order, so their order in
        // the list matters as much as their text.
        QString where;
        std::vector<QVariant> params;
    } arms[] = {
        {QStringLiteral("Ul_key = ? AND ifnull(Ndo,-4294967296) = ? AND ifnull(Nko,-4294967296) = ? AND id > ? "
                        "ORDER BY id LIMIT ?"),
         values({QStringLiteral("мира"), 2, -4294967296LL, 0, 20})},
        {QStringLiteral("Ul_key = ? AND ifnull(Ndo,-4294967296) = ? AND ifnull(Nko,-4294967296) > ? "
                        "ORDER BY ifnull(Nko,-4294967296), id LIMIT ?"),
         values({QStringLiteral("мира"), 2, -4294967296LL, 20})},
        {QStringLiteral("Ul_key = ? AND ifnull(Ndo,-4294967296) > ? "
                        "ORDER BY ifnull(Ndo,-4294967296), ifnull(Nko,-4294967296), id LIMIT ?"),
         values({QStringLiteral("мира"), 2, 20})},
        {QStringLiteral("Ul_key > ? ORDER BY Ul_key, ifnull(Ndo,-4294967296), ifnull(Nko,-4294967296), id LIMIT ?"),
         values({QStringLiteral("мира"), 20})},
    };
    // The number of arms is the number of keys in the order plus one for the id: three keys make
    // four. It must hold before the loop indexes the table.
    ASSERT_EQ(forward.size(), std::size(arms));
    for (std::size_t arm = 0; arm < forward.size(); ++arm) {
        EXPECT_EQ(forward[arm].sql, select + arms[arm].where) << "arm " << arm;
        ASSERT_EQ(forward[arm].params.size(), arms[arm].params.size()) << "arm " << arm;
        for (std::size_t i = 0; i < arms[arm].params.size(); ++i)
            EXPECT_EQ(forward[arm].params[i].toString(), arms[arm].params[i].toString()) << "arm " << arm << " #" << i;
    }

    // Going backward turns every comparison to less-than and every sort column to DESC, the id
    // included; a mixed direction could not be read off the index in one pass. The name order has
    // one key before the id, hence two arms.
    const std::vector<SqlQuery> name = sqlText::page(Order::Name, &from, Direction::Backward, nullptr, 20);
    const QString byName = QStringLiteral("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, "
                                          "Ul_key FROM Phones INDEXED BY iName WHERE ");
    ASSERT_EQ(name.size(), 2u);
    EXPECT_EQ(name[0].sql, byName + QStringLiteral("FIO_key = ? AND id < ? ORDER BY id DESC LIMIT ?"));
    EXPECT_EQ(name[1].sql, byName + QStringLiteral("FIO_key < ? ORDER BY FIO_key DESC, id DESC LIMIT ?"));

    // With no record to continue from there is nothing to seek past: one statement without WHERE
    // starts at the far end of the order.
    const std::vector<SqlQuery> backward = sqlText::page(Order::Phone, nullptr, Direction::Backward, nullptr, 20);
    ASSERT_EQ(backward.size(), 1u);
    // The phone order never continues from the text keys: its pages leave them out.
    EXPECT_EQ(backward[0].sql, QStringLiteral("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY "
                                              "iPhone ORDER BY ifnull(NT,-4294967296) DESC, id DESC LIMIT ?"));
    // OFFSET would make SQLite step over all the skipped rows, so a page would cost more the
    // deeper it lies.
    for (Order o : kOrders) {
        for (const SqlQuery& part : sqlText::page(o, &from, Direction::Backward, nullptr, 20))
            EXPECT_FALSE(part.sql.contains(QLatin1String("OFFSET")));
    }
}

// The tests share one file built once for the suite, and each opens its own connection to it.
// Sharing works because the connection is read-only: no test can change what the next one sees.
class StoreSqlOnFile : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp_ = new TempStore;
        // The ids are set in memory before the file is made, since the agreement test compares
        // them with the ids that SQL returns.
        records_ = withIds(fixtureRecords(2000, 5));
        temp_->createWith(records_);
    }
    static void TearDownTestSuite() { delete temp_; }

    void SetUp() override
    {
        connection_ = std::make_unique<SqliteConnection>(temp_->path(), SQLITE_OPEN_READONLY);
        // SQLite keeps application functions per connection. Without this step, preparing a
        // statement that names tarvik_fold would fail, so it has to follow each open.
        sqlText::registerFunctions(connection_->handle());
    }

    // Runs a query whose first column is the id and returns the ids sorted, so the order in which
    // a plan happens to deliver rows doesn't matter. Duplicates are kept, and a row returned twice
    // still shows as a difference.
    std::vector<std::int64_t> select(const SqlQuery& query)
    {
        SqliteStatement statement = connection_->prepareOnce(query.sql);
        statement.bindAll(query.params);
        std::vector<std::int64_t> ids;
        while (statement.step())
            ids.push_back(statement.int64(0));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Asks SQLite how it would run the query, without running it. The readable step is the fourth
    // column of each plan row, hence index 3; steps are joined by newlines with none after the
    // last.
    QString plan(const SqlQuery& query)
    {
        SqliteStatement statement = connection_->prepareOnce(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql);
        statement.bindAll(query.params);
        QStringList lines;
        while (statement.step())
            lines << statement.text(3);
        return lines.join(QLatin1Char('\n'));
    }

    static TempStore* temp_;
    static std::vector<Record> records_;
    // GoogleTest builds a new fixture object for each test, so the connection closes with the test
    // while the static file and records stay.
    std::unique_ptr<SqliteConnection> connection_;
};

TempStore* StoreSqlOnFile::temp_ = nullptr;
std::vector<Record> StoreSqlOnFile::records_;

// The in-memory test of a condition is the reference here: for each condition the SQL must return
// the same ids as testing all the records one by one.
TEST_F(StoreSqlOnFile, SqlSelectsExactlyWhatTheInMemoryTestAccepts)
{
    // These texts would change meaning if they were pasted into SQL or used as patterns: quotes
    // end a literal, % and _ are wildcards of LIKE, * of GLOB. The Cyrillic ones try the folding,
    // with ё in both cases, and the last is a blank.
    const QString hostile[] = {
        QStringLiteral("'"), QStringLiteral("O'"), QStringLiteral("o'brien"), QStringLiteral("%"),
        QStringLiteral("100%"), QStringLiteral("_"), QStringLiteral("A_"), QStringLiteral("*"),
        QStringLiteral("АБ*"), QStringLiteral("SELECT"), QStringLiteral("SELECT * FROM Phones"),
        QStringLiteral("'); DROP TABLE Phones; --"), QStringLiteral("Ё"), QStringLiteral("ё"),
        QStringLiteral("ИВАНОВ И.И."), QStringLiteral("иВаНоВ"), QStringLiteral("ЛЕНИНА"), QStringLiteral("ленина"),
        QStringLiteral("ПРИМЕЧАНИЕ"), QStringLiteral("примечание 1"), QString(),
    };
    std::vector<Condition> conditions;
    // FIO and Ul go through their key columns, Comment and Ndd do not, so both ways of writing a
    // comparison are run. The loops give 4 fields by 21 texts by 2 case modes by 2 comparisons,
    // 336 conditions.
    for (FieldId field : {FieldId::FIO, FieldId::Ul, FieldId::Comment, FieldId::Ndd}) {
        for (const QString& text : hostile) {
            for (bool caseInsensitive : {false, true}) {
                conditions.push_back(textEquals(field, text, caseInsensitive));
                conditions.push_back(textPrefix(field, text, caseInsensitive));
            }
        }
    }
    // Includes negative numbers and the largest 32-bit integer, to meet the ends of the range as
    // well as values likely to match.
    for (FieldId field : {FieldId::N, FieldId::NT, FieldId::Ndo, FieldId::Nko}) {
        for (int value : {-5000, -3, 0, 4, 11, 2147483647})
            conditions.push_back(numberEquals(field, value));
    }
    conditions.push_back(Condition{});
    conditions.push_back(Condition::all({textPrefix(FieldId::FIO, QStringLiteral("O'")),
                                         Condition::all({numberEquals(FieldId::Ndo, 3)})}));

    for (const Condition& condition : conditions) {
        std::vector<std::int64_t> expected;
        // Expected ids are taken in record order and not sorted, so they equal the sorted result
        // only while records_ runs by ascending id.
        for (const Record& r : records_) {
            if (condition.test(r))
                expected.push_back(r.id);
        }
        // The limit lies far above the 2000 rows in the file, so it cannot cut a result short and
        // hide a difference.
        const SqlQuery query = sqlText::matchIds(condition, 1000000);
        EXPECT_EQ(select(query), expected) << describe(condition);
        // The text depends on the shape of the condition, never on its
        // constants: the same comparison with a plain constant reads alike.
        if (condition.type == Condition::Type::Compare && !condition.comparison.value.toString().isEmpty()) {
            Condition plain = condition;
            plain.comparison.value = isIntegerField(plain.comparison.field) ? QVariant(1) : QVariant(QStringLiteral("q"));
            EXPECT_EQ(query.sql, sqlText::matchIds(plain, 1000000).sql) << describe(condition);
        }
    }
    // The table still has all its rows after the DROP TABLE text went through as a value.
    EXPECT_EQ(connection_->queryInt64(QStringLiteral("SELECT count(*) FROM Phones")), 2000);
}

// The plan text is the check: SEARCH with an opening bracket means a seek by a key, where SCAN
// would mean walking from one end.
TEST_F(StoreSqlOnFile, PagesSeekTheOrdersIndexWithoutSorting)
{
    const Record from = records_[700];
    for (Order order : kOrders) {
        for (Direction direction : {Direction::Forward, Direction::Backward}) {
            // Each arm is planned alone, so one arm that falls back to a scan cannot hide behind
            // the others.
            for (const SqlQuery& statement : sqlText::page(order, &from, direction, nullptr, 20)) {
                const QString detail = plan(statement);
                EXPECT_TRUE(
                    detail.contains(QStringLiteral("SEARCH Phones USING INDEX %1 (").arg(sqlText::indexName(order))))
                    << orderName(order) << ": " << detail.toStdString();
                // TEMP B-TREE is how SQLite reports a sort. A sort has to read all matching rows
                // before the first comes out, which would undo the gain of the LIMIT.
                EXPECT_FALSE(detail.contains(QLatin1String("TEMP B-TREE"))) << detail.toStdString();
            }
        }
    }
}

// When many rows match, walking the order's index and stopping after 20 matches beats collecting
// the matches and sorting them. Either a scan or a seek of that index will do.
TEST_F(StoreSqlOnFile, DenseFilterPagesWalkTheOrdersIndexWithoutSorting)
{
    const Condition dense = textPrefix(FieldId::FIO, QStringLiteral("И"), true);
    for (Order order : kOrders) {
        const QString first = plan(sqlText::page(order, nullptr, Direction::Forward, &dense, 20).front());
        EXPECT_TRUE(first.contains(QStringLiteral("USING INDEX %1").arg(sqlText::indexName(order))))
            << first.toStdString();
        EXPECT_FALSE(first.contains(QLatin1String("TEMP B-TREE"))) << first.toStdString();
        // A bare "SCAN Phones" is a walk of the table itself. It is looked for both with a
        // newline, when more steps follow, and as the whole plan.
        EXPECT_FALSE(first.contains(QLatin1String("SCAN Phones\n")) || first == QLatin1String("SCAN Phones"));
    }
}

// The walk of a filter not yet planned tests it on each row in the order's
// index, seeking only by the order's own leading key.
TEST_F(StoreSqlOnFile, TestedWalksFollowTheOrdersIndexWithoutSorting)
{
    // The street prefix shows the difference: in address order it bounds the leading key Ul_key
    // and becomes a seek, in primary order it can only be tested row by row. An apartment number
    // is in the address index too, but not in front, so it leaves a scan.
    const struct {
        Order order;
        Condition filter;
        QString expected;
    } cases[] = {
        {Order::Primary, textPrefix(FieldId::Ul, QStringLiteral("ЛЕ")), QStringLiteral("SCAN Phones USING INDEX iPrimary")},
        {Order::Phone, textPrefix(FieldId::FIO, QStringLiteral("ИВ")), QStringLiteral("SCAN Phones USING INDEX iPhone")},
        {Order::Address, textPrefix(FieldId::Ul, QStringLiteral("ЛЕ")),
         QStringLiteral("SEARCH Phones USING INDEX iAddr (Ul_key>? AND Ul_key<?)")},
        {Order::Address, numberEquals(FieldId::Nko, 2), QStringLiteral("SCAN Phones USING INDEX iAddr")},
        {Order::Name, Condition::all({textPrefix(FieldId::FIO, QStringLiteral("ив"), true), numberEquals(FieldId::Ndo, 3)}),
         QStringLiteral("SEARCH Phones USING INDEX iName (FIO_key>? AND FIO_key<?)")},
    };
    for (const auto& c : cases) {
        for (const SqlQuery& part : sqlText::testedPage(c.order, nullptr, Direction::Forward, c.filter)) {
            const QString detail = plan(part);
            EXPECT_TRUE(detail.contains(c.expected)) << describe(c.filter) << ": " << detail.toStdString();
            EXPECT_FALSE(detail.contains(QLatin1String("TEMP B-TREE"))) << detail.toStdString();
        }
    }
    // Continuing from a record adds conditions on FIO_key, so the same street filter that gives
    // the name order nothing to seek by is now walked from a seek, in both directions.
    const Record from = records_[300];
    const Condition street = textPrefix(FieldId::Ul, QStringLiteral("ЛЕ"));
    for (Direction direction : {Direction::Forward, Direction::Backward}) {
        for (const SqlQuery& part : sqlText::testedPage(Order::Name, &from, direction, street)) {
            const QString detail = plan(part);
            EXPECT_TRUE(detail.contains(QLatin1String("SEARCH Phones USING INDEX iName ("))) << detail.toStdString();
            EXPECT_FALSE(detail.contains(QLatin1String("TEMP B-TREE"))) << detail.toStdString();
        }
    }
}

// COVERING means SQLite answers from the index without visiting the table. For the case-sensitive
// prefixes the index must therefore carry the original text beside the folded key.
TEST_F(StoreSqlOnFile, PrefixFiltersAreDecidedInsideTheIndex)
{
    // SQLite prints an indexed expression as <expr>, here the ifnull of a number. ANY(Ul_key) is a
    // skip-scan: the house number is sought within each distinct street. SQLite picks it only when
    // ANALYZE statistics are present, so that case also depends on the file having them.
    const struct {
        Condition condition;
        QString expected;
    } cases[] = {
        {textPrefix(FieldId::FIO, QStringLiteral("ИВ")), QStringLiteral("COVERING INDEX iName (FIO_key>? AND FIO_key<?)")},
        {textPrefix(FieldId::FIO, QStringLiteral("ив"), true), QStringLiteral("COVERING INDEX iName (FIO_key>? AND FIO_key<?)")},
        {textPrefix(FieldId::Ul, QStringLiteral("ЛЕ")), QStringLiteral("COVERING INDEX iAddr (Ul_key>? AND Ul_key<?)")},
        {textEquals(FieldId::FIO, QStringLiteral("ПЕТРОВ")), QStringLiteral("COVERING INDEX iName (FIO_key=?)")},
        {numberEquals(FieldId::NT, 5), QStringLiteral("COVERING INDEX iPhone (<expr>=?)")},
        {numberEquals(FieldId::N, 5), QStringLiteral("COVERING INDEX iPrimary (<expr>=?)")},
        {numberEquals(FieldId::Ndo, 5), QStringLiteral("COVERING INDEX iAddr (ANY(Ul_key) AND <expr>=?)")},
    };
    for (const auto& c : cases) {
        const QString detail = plan(sqlText::matchIds(c.condition, 100));
        EXPECT_TRUE(detail.contains(c.expected)) << describe(c.condition) << ": " << detail.toStdString();
    }
}

// A lookup wants the first match in an order. For one phone number the phone index is used
// whatever the order asked for, since few rows are left to put in order.
TEST_F(StoreSqlOnFile, LookupsSeekByTheirKey)
{
    const struct {
        Order order;
        Condition match;
        QString expected;
    } cases[] = {
        {Order::Name, textPrefix(FieldId::FIO, QStringLiteral("ив"), true), QStringLiteral("INDEX iName (FIO_key>? AND FIO_key<?)")},
        {Order::Phone, numberEquals(FieldId::NT, 12), QStringLiteral("INDEX iPhone (<expr>=?)")},
        {Order::Address, numberEquals(FieldId::NT, 12), QStringLiteral("INDEX iPhone (<expr>=?)")},
        {Order::Primary, numberEquals(FieldId::NT, 12), QStringLiteral("INDEX iPhone (<expr>=?)")},
    };
    for (const auto& c : cases) {
        const QString detail = plan(sqlText::first(c.order, c.match));
        EXPECT_TRUE(detail.contains(c.expected)) << orderName(c.order) << ": " << detail.toStdString();
    }
    // Only here is a sort ruled out: iName both finds the folded prefix and holds the rows in name
    // order, so the first entry found is the answer.
    const QString nameFirst = plan(sqlText::first(Order::Name, textPrefix(FieldId::FIO, QStringLiteral("ив"), true)));
    EXPECT_FALSE(nameFirst.contains(QLatin1String("TEMP B-TREE"))) << nameFirst.toStdString();
}

// Listing only ids must not touch the table: the index holds the keys and the id, and each arm
// after the starting record is a seek in it.
TEST_F(StoreSqlOnFile, OrderIdsWalkTheIndexAlone)
{
    const Record from = records_[100];
    for (Order order : kOrders) {
        for (const SqlQuery& part : sqlText::orderIds(order, &from, Direction::Forward, nullptr)) {
            const QString detail = plan(part);
            EXPECT_TRUE(detail.contains(QStringLiteral("SEARCH Phones USING COVERING INDEX %1 (").arg(sqlText::indexName(order))))
                << detail.toStdString();
        }
    }
}

}  // namespace
}  // namespace tarvik
