// The SQL that every engine writes alike, from one builder: the exact text
// and values for the file store's dialect and for the server's.
#include "store/postgres/PgSql.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/TextFold.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvik {
namespace {

using namespace storetest;

QVariant capitals()
{
    return foldedLetters().capitals;
}

QVariant smalls()
{
    return foldedLetters().smalls;
}

void expectValues(const std::vector<QVariant>& actual, const std::vector<QVariant>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i].toString(), expected[i].toString()) << what << " #" << i;
}

const SqlBuilder& fileSql()
{
    return sqlText::builder();
}

const SqlBuilder& serverSql()
{
    return pgSql::builder();
}

TEST(SqlBuilder, WritesEachConditionInBothDialectsWithBoundValuesOnly)
{
    const QString longStreet = QStringLiteral("Проспект Академика Королёва и Циолковского");  // 42 points
    const QString longName = QStringLiteral("Константинопольский-Задунайский");        // 31 points
    const QString highest = QStringLiteral("Ив") + QString::fromUcs4(U"\U0010FFFF", 1);
    const struct {
        const char* what;
        Condition condition;
        QString file;
        std::vector<QVariant> fileValues;
        QString server;
        std::vector<QVariant> serverValues;
    } cases[] = {
        {"a number", numberEquals(FieldId::Ndo, 12), QStringLiteral("ifnull(Ndo,-4294967296) = ?"), {12},
         QStringLiteral("COALESCE(ndo,-4294967296) = $1"), {12}},
        {"a name prefix, letter case kept", textPrefix(FieldId::FIO, QStringLiteral("ИВ")),
         QStringLiteral("FIO_key >= ? AND FIO_key < ? AND substr(FIO,1,?) = ?"),
         {QStringLiteral("ив"), QStringLiteral("иг"), 2, QStringLiteral("ИВ")},
         QStringLiteral("fio_key >= $1 AND fio_key < $2 AND COALESCE(left(fio, $3) = $4, FALSE)"),
         {QStringLiteral("ив"), QStringLiteral("иг"), 2, QStringLiteral("ИВ")}},
        {"a name prefix, any case", textPrefix(FieldId::FIO, QStringLiteral("Ив"), true),
         QStringLiteral("FIO_key >= ? AND FIO_key < ?"), {QStringLiteral("ив"), QStringLiteral("иг")},
         QStringLiteral("fio_key >= $1 AND fio_key < $2"), {QStringLiteral("ив"), QStringLiteral("иг")}},
        {"a prefix ending in the highest code point", textPrefix(FieldId::FIO, highest, true),
         QStringLiteral("substr(FIO_key,1,?) = ?"), {3, foldCase(highest)},
         QStringLiteral("left(fio_key, $1) = $2"), {3, foldCase(highest)}},
        {"a street", textEquals(FieldId::Ul, QStringLiteral("O'Neil")), QStringLiteral("Ul_key = ? AND Ul = ?"),
         {QStringLiteral("o'neil"), QStringLiteral("O'Neil")}, QStringLiteral("ul_key = $1 AND COALESCE(ul = $2, FALSE)"),
         {QStringLiteral("o'neil"), QStringLiteral("O'Neil")}},
        {"a blank street", textEquals(FieldId::Ul, QString()), QStringLiteral("Ul_key = ''"), {},
         QStringLiteral("ul_key = ''"), {}},
        {"a street prefix wider than the server's key", textPrefix(FieldId::Ul, longStreet),
         QStringLiteral("Ul_key >= ? AND Ul_key < ? AND substr(Ul,1,?) = ?"),
         {foldCase(longStreet), prefixUpperBound(foldCase(longStreet)), 42, longStreet},
         QStringLiteral("ul_key = $1 AND COALESCE(left(ul, $2) = $3, FALSE)"), {foldCase(longStreet.left(40)), 42, longStreet}},
        {"a name as wide as the server's key, any case", textEquals(FieldId::FIO, longName, true),
         QStringLiteral("FIO_key = ?"), {foldCase(longName)},
         QStringLiteral("fio_key = $1 AND COALESCE(translate(fio, $2, $3) = $4, FALSE)"),
         {foldCase(longName.left(30)), capitals(), smalls(), foldCase(longName)}},
        {"a comment prefix", textPrefix(FieldId::Comment, QStringLiteral("50%_")),
         QStringLiteral("substr(Comment,1,?) = ?"), {4, QStringLiteral("50%_")},
         QStringLiteral("left(comment, $1) = $2"), {4, QStringLiteral("50%_")}},
        {"a blank comment", textEquals(FieldId::Comment, QString()), QStringLiteral("ifnull(Comment,'') = ''"), {},
         QStringLiteral("COALESCE(comment,'') = ''"), {}},
        {"an empty prefix", textPrefix(FieldId::Comment, QString()), QStringLiteral("1"), {},
         QStringLiteral("TRUE"), {}},
        {"a text of no key, any case", textEquals(FieldId::Ndd, QStringLiteral("Аб"), true),
         QStringLiteral("tarvik_fold(Ndd) = ?"), {QStringLiteral("аб")},
         QStringLiteral("translate(ndd, $1, $2) = $3"), {capitals(), smalls(), QStringLiteral("аб")}},
        {"no comparison", Condition{}, QStringLiteral("1"), {}, QStringLiteral("TRUE"), {}},
        {"nested conjunctions", Condition::all({numberEquals(FieldId::N, 1), Condition::all({numberEquals(FieldId::Nko, 2)})}),
         QStringLiteral("ifnull(N,-4294967296) = ? AND ifnull(Nko,-4294967296) = ?"), {1, 2},
         QStringLiteral("COALESCE(n,-4294967296) = $1 AND COALESCE(nko,-4294967296) = $2"), {1, 2}},
    };
    for (const auto& c : cases) {
        SqlQuery file;
        EXPECT_EQ(fileSql().condition(c.condition, file), c.file) << c.what;
        expectValues(file.params, c.fileValues, std::string(c.what) + " (file)");
        SqlQuery server;
        EXPECT_EQ(serverSql().condition(c.condition, server), c.server) << c.what;
        expectValues(server.params, c.serverValues, std::string(c.what) + " (server)");
    }
}

TEST(SqlBuilder, WritesOrdersKeysetsAndReadsInBothDialects)
{
    const std::vector<QVariant> keys{QStringLiteral("мира"), 2, -4294967296LL, 5};
    const auto arms = [](const SqlBuilder& sql, Order order, Direction direction) {
        QStringList written;
        for (const SqlBuilder::KeysetArm& arm : sql.keysetArms(order, direction))
            written << arm.where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") +
                           sql.orderBy(order, direction == Direction::Backward, arm.firstOrderKey);
        return written.join(QStringLiteral(" | "));
    };
    const struct {
        const char* what;
        std::function<QString(const SqlBuilder&)> write;
        QString file;
        QString server;
    } cases[] = {
        {"the address order, descending", [](const SqlBuilder& sql) { return sql.orderBy(Order::Address, true); },
         QStringLiteral("Ul_key DESC, ifnull(Ndo,-4294967296) DESC, ifnull(Nko,-4294967296) DESC, id DESC"),
         QStringLiteral("ul_key DESC, COALESCE(ndo,-4294967296) DESC, COALESCE(nko,-4294967296) DESC, id DESC")},
        {"the phone order", [](const SqlBuilder& sql) { return sql.orderBy(Order::Phone, false); },
         QStringLiteral("ifnull(NT,-4294967296), id"), QStringLiteral("COALESCE(nt,-4294967296), id")},
        {"the columns of a record", [](const SqlBuilder& sql) { return sql.recordColumns(); },
         QStringLiteral("id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, Ul_key"),
         QStringLiteral("id, n, fio, nt, ndo, nko, ul, comment, ndd, fio_key, ul_key")},
        {"the address keys beyond a record, forward, as one row value",
         [&](const SqlBuilder& sql) {
             SqlQuery query;
             return sql.rowValueBeyond(Order::Address, Direction::Forward, keys, query);
         },
         QStringLiteral("(Ul_key,ifnull(Ndo,-4294967296),ifnull(Nko,-4294967296),id) > (?,?,?,?)"),
         QStringLiteral("(ul_key,COALESCE(ndo,-4294967296),COALESCE(nko,-4294967296),id) > ($1,$2,$3,$4)")},
        {"the name keys before a record, as arms",
         [&](const SqlBuilder& sql) { return arms(sql, Order::Name, Direction::Backward); },
         QStringLiteral("FIO_key = ? AND id < ? ORDER BY id DESC | FIO_key < ? ORDER BY FIO_key DESC, id DESC"),
         QStringLiteral("fio_key = $1 AND id < $2 ORDER BY id DESC | fio_key < $1 ORDER BY fio_key DESC, id DESC")},
        {"the address keys after a record, as arms",
         [&](const SqlBuilder& sql) { return arms(sql, Order::Address, Direction::Forward); },
         QStringLiteral("Ul_key = ? AND ifnull(Ndo,-4294967296) = ? AND ifnull(Nko,-4294967296) = ? AND id > ? ORDER BY id"
                        " | Ul_key = ? AND ifnull(Ndo,-4294967296) = ? AND ifnull(Nko,-4294967296) > ?"
                        " ORDER BY ifnull(Nko,-4294967296), id"
                        " | Ul_key = ? AND ifnull(Ndo,-4294967296) > ? ORDER BY ifnull(Ndo,-4294967296), "
                        "ifnull(Nko,-4294967296), id"
                        " | Ul_key > ? ORDER BY Ul_key, ifnull(Ndo,-4294967296), ifnull(Nko,-4294967296), id"),
         QStringLiteral("ul_key = $1 AND COALESCE(ndo,-4294967296) = $2 AND COALESCE(nko,-4294967296) = $3 AND id > $4"
                        " ORDER BY id"
                        " | ul_key = $1 AND COALESCE(ndo,-4294967296) = $2 AND COALESCE(nko,-4294967296) > $3"
                        " ORDER BY COALESCE(nko,-4294967296), id"
                        " | ul_key = $1 AND COALESCE(ndo,-4294967296) > $2 ORDER BY COALESCE(ndo,-4294967296), "
                        "COALESCE(nko,-4294967296), id"
                        " | ul_key > $1 ORDER BY ul_key, COALESCE(ndo,-4294967296), COALESCE(nko,-4294967296), id")},
        {"the first record of the phone order with a number",
         [](const SqlBuilder& sql) { return sql.first(Order::Phone, numberEquals(FieldId::N, 5)).sql; },
         QStringLiteral("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, Ul_key FROM Phones "
                        "WHERE ifnull(N,-4294967296) = ? ORDER BY ifnull(NT,-4294967296), id LIMIT 1"),
         QStringLiteral("SELECT id, n, fio, nt, ndo, nko, ul, comment, ndd, fio_key, ul_key FROM phones "
                        "WHERE COALESCE(n,-4294967296) = $1 ORDER BY COALESCE(nt,-4294967296), id LIMIT 1")},
        {"the first record with a phone number, in the phone order: no sort of the equal numbers",
         [](const SqlBuilder& sql) { return sql.first(Order::Phone, numberEquals(FieldId::NT, 66128)).sql; },
         QStringLiteral("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, Ul_key FROM Phones "
                        "WHERE ifnull(NT,-4294967296) = ? ORDER BY id LIMIT 1"),
         QStringLiteral("SELECT id, n, fio, nt, ndo, nko, ul, comment, ndd, fio_key, ul_key FROM phones "
                        "WHERE COALESCE(nt,-4294967296) = $1 ORDER BY id LIMIT 1")},
        {"a sample of the keys of every record",
         [](const SqlBuilder& sql) { return sql.keySample(nullptr, 1025).sql; },
         QStringLiteral("SELECT id, ifnull(N,-4294967296), FIO_key, ifnull(NT,-4294967296), Ul_key, "
                        "ifnull(Ndo,-4294967296), ifnull(Nko,-4294967296) FROM Phones WHERE 1 LIMIT ?"),
         QStringLiteral("SELECT id, COALESCE(n,-4294967296), fio_key, COALESCE(nt,-4294967296), ul_key, "
                        "COALESCE(ndo,-4294967296), COALESCE(nko,-4294967296) FROM phones WHERE TRUE LIMIT $1")},
        {"a sample of the keys of a street",
         [](const SqlBuilder& sql) {
             const Condition street = textEquals(FieldId::Ul, QStringLiteral("Мира"), true);
             return sql.keySample(&street, 1025).sql;
         },
         QStringLiteral("SELECT id, ifnull(N,-4294967296), FIO_key, ifnull(NT,-4294967296), Ul_key, "
                        "ifnull(Ndo,-4294967296), ifnull(Nko,-4294967296) FROM Phones WHERE Ul_key = ? LIMIT ?"),
         QStringLiteral("SELECT id, COALESCE(n,-4294967296), fio_key, COALESCE(nt,-4294967296), ul_key, "
                        "COALESCE(ndo,-4294967296), COALESCE(nko,-4294967296) FROM phones WHERE ul_key = $1 LIMIT $2")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.write(fileSql()), c.file) << c.what;
        EXPECT_EQ(c.write(serverSql()), c.server) << c.what;
    }
}

TEST(SqlBuilder, TheServersPageSeeksByRowValueAfterItsFilter)
{
    const Record from = TempStore::row(5, QStringLiteral("Б"), std::nullopt, 2, std::nullopt, QStringLiteral("Мира"));
    const Condition name = textPrefix(FieldId::FIO, QStringLiteral("Ив"), true);
    const SqlQuery page = pgSql::page(Order::Name, &from, Direction::Backward, &name, 20);
    EXPECT_EQ(page.sql, QStringLiteral("SELECT id, n, fio, nt, ndo, nko, ul, comment, ndd, fio_key, ul_key FROM phones "
                                       "WHERE (fio_key,id) < ($1,$2) AND fio_key >= $3 AND fio_key < $4 "
                                       "ORDER BY fio_key DESC, id DESC LIMIT $5"));
    expectValues(page.params, {QStringLiteral("б"), 0, QStringLiteral("ив"), QStringLiteral("иг"), 20}, "page");
}

TEST(SqlBuilder, TheFileIndexesHoldTheKeysThatReadsOrderBy)
{
    // SQLite serves an ORDER BY from an index only when its expressions are
    // the index's own.
    const QString indexes = sqliteSchema::indexesSql();
    for (Order order : kOrders) {
        const QString index = QStringLiteral("CREATE INDEX %1 ON Phones(%2")
                                  .arg(fileSql().indexName(order), fileSql().orderKeys(order).join(QStringLiteral(", ")));
        EXPECT_TRUE(indexes.contains(index)) << orderName(order) << ": " << indexes.toStdString();
    }
}

}  // namespace
}  // namespace tarvik
