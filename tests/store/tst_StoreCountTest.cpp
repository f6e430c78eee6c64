// The record count the store keeps itself (PhonesCount): exact whoever
// writes the file, read instead of counting the table, and a file without
// it counted as before and never altered.
#include "store/sqlite/BulkWriter.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/sqlite/SqliteStore.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace tarvik {
namespace {

using namespace storetest;

qint64 query(const QString& path, const QString& sql)
{
    SqliteConnection connection(path, SQLITE_OPEN_READONLY);
    return connection.queryInt64(sql);
}

void change(const QString& path, const QString& sql)
{
    SqliteConnection connection(path, SQLITE_OPEN_READWRITE);
    connection.exec(sql);
}

void bulkAdd(const QString& path, int count, int firstNumber)
{
    BulkWriter writer(path);
    for (int i = 0; i < count; ++i)
        writer.add(TempStore::row(firstNumber + i, QStringLiteral("ЗАГРУЖЕН"), {}, {}, {}, QString()));
    writer.finish();
}

TEST(StoreCount, StaysExactWhoeverWritesTheFile)
{
    const struct {
        const char* what;
        std::function<void(SqliteStore& program, const QString& path)> write;
    } writers[] = {
        {"the program inserts and removes",
         [](SqliteStore& program, const QString&) {
             const std::int64_t id = program.insert(TempStore::row(4000000, QStringLiteral("НОВЫЙ"), 1, 1, 1, {}));
             program.insert(TempStore::row(4000001, QStringLiteral("ЕЩЁ"), 2, 2, 2, {}));
             program.remove(id);
         }},
        {"another program inserts rows one by one and many at once",
         [](SqliteStore&, const QString& path) {
             change(path, QStringLiteral("INSERT INTO Phones(N, FIO) VALUES (3000000, 'A');"
                                         "INSERT INTO Phones(N, FIO) SELECT N + 2000000, FIO FROM Phones WHERE N < 100"));
         }},
        {"another program deletes some rows",
         [](SqliteStore&, const QString& path) { change(path, QStringLiteral("DELETE FROM Phones WHERE N % 3 = 0")); }},
        {"another program empties the table",
         [](SqliteStore&, const QString& path) { change(path, QStringLiteral("DELETE FROM Phones")); }},
        {"a transaction that is rolled back",
         [](SqliteStore&, const QString& path) {
             change(path, QStringLiteral("BEGIN; DELETE FROM Phones; INSERT INTO Phones(N) VALUES (5000); ROLLBACK"));
         }},
        {"a bulk load into a filled store",
         [](SqliteStore&, const QString& path) { bulkAdd(path, 40, 5000000); }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        TempStore temp;
        temp.createWith(fixtureRecords(60));
        SqliteStore program(temp.path());
        writer.write(program, temp.path());
        const qint64 counted = query(temp.path(), QStringLiteral("SELECT count(*) FROM Phones"));
        EXPECT_EQ(query(temp.path(), QStringLiteral("SELECT n FROM PhonesCount")), counted);
        EXPECT_EQ(program.count(), counted);
    }
}

TEST(StoreCount, ABulkLoadIntoAnEmptyStoreLeavesTheCountKept)
{
    TempStore temp;
    temp.createEmpty();
    bulkAdd(temp.path(), 300, 1);
    SqliteConnection connection(temp.path(), SQLITE_OPEN_READONLY);
    EXPECT_TRUE(sqliteSchema::keepsCount(connection));
    EXPECT_EQ(connection.queryInt64(QStringLiteral("SELECT n FROM PhonesCount")), 300);
}

TEST(StoreCount, IsReadFromTheKeptRowNotCountedFromTheTable)
{
    TempStore temp;
    temp.createWith(fixtureRecords(10));
    // Only a count read from PhonesCount can give this number.
    change(temp.path(), QStringLiteral("UPDATE PhonesCount SET n = 123456"));
    EXPECT_EQ(SqliteStore(temp.path()).count(), 123456);
}

TEST(StoreCount, AFileWithoutTheKeptCountIsCountedAndLeftAsItWas)
{
    TempStore temp;
    temp.createWith(fixtureRecords(25));
    change(temp.path(), sqliteSchema::dropCountTriggersSql() + QStringLiteral("DROP TABLE PhonesCount"));
    {
        SqliteStore program(temp.path());
        EXPECT_EQ(program.count(), 25);
        program.insert(TempStore::row(7777, QStringLiteral("НОВЫЙ"), 1, 1, 1, {}));
        EXPECT_EQ(program.count(), 26);
    }
    EXPECT_EQ(query(temp.path(), QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name LIKE 'PhonesCount%'")), 0);
}

TEST(StoreCount, ACountTakenAwayWhileTheFileIsOpenFallsBackToCounting)
{
    TempStore temp;
    temp.createWith(fixtureRecords(12));
    SqliteStore program(temp.path());
    EXPECT_EQ(program.count(), 12);
    change(temp.path(), sqliteSchema::dropCountTriggersSql() + QStringLiteral("DROP TABLE PhonesCount"));
    EXPECT_EQ(program.count(), 12);
}

}  // namespace
}  // namespace tarvik
