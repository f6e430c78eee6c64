// `phonesdb check` and the record count the store keeps (PhonesCount):
// a missing one is noted and added by --repair, a wrong or damaged one is a
// fault that --repair makes anew; without --repair the file is untouched.
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/sqlite/SqliteStore.h"
#include "support/TempStore.h"
#include "tools/QtPrinting.h"
#include "tools/ToolProcess.h"
#include "tools/phonesdb/StoreCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tarvik::phonesdb {
namespace {

using test::runPhonesdb;

// Puts one store file through damage, check, repair and a second check, once for each way its kept
// count can stand. A case starts from a new store of three records and alters it by raw SQL, so
// the program's own code has no part in the damage. The first check must leave the file as it is,
// since the repair that follows works on the same one. A write through the program then shows
// whether the repaired triggers still count.
TEST(CountCheck, FindsRepairsOrAddsTheKeptCount)
{
    // The triggers go first: one left on Phones would name a table that is gone, and the next
    // insert would fail. The DROP TABLE is appended directly, so the trigger SQL has to end with
    // its own semicolon.
    const QString dropCount = sqliteSchema::dropCountTriggersSql() + QStringLiteral("DROP TABLE PhonesCount");
    const struct {
        const char* name;
        QString damage;
        const char* finding;
        int faults;
    } cases[] = {
        {"kept count as made", QString(), "счётчик записей PhonesCount: в порядке", 0},
        {"an older file without it", dropCount, "счётчик записей PhonesCount отсутствует", 0},
        {"a wrong count", QStringLiteral("UPDATE PhonesCount SET n = 17"), "неверен: хранит 17 вместо 3", 1},
        {"a second row", QStringLiteral("INSERT INTO PhonesCount VALUES (3)"), "должна быть одна строка", 1},
        {"a trigger missing", QStringLiteral("DROP TRIGGER PhonesCountDelete"),
         "триггер PhonesCountDelete отсутствует или устроен иначе", 1},
        {"a trigger of another shape",
         QStringLiteral("DROP TRIGGER PhonesCountInsert; CREATE TRIGGER PhonesCountInsert AFTER INSERT ON Phones "
                        "BEGIN UPDATE PhonesCount SET n = n + 2; END"),
         "триггер PhonesCountInsert отсутствует или устроен иначе", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempStore store;
        store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И.П."), 20011, 12, 5, QStringLiteral("УЛ. ЛЕНИНА")),
                          TempStore::row(2, QStringLiteral("ПЕТРОВ А.В."), 30522, 3, {}, QStringLiteral("ПР. МИРА")),
                          TempStore::row(3, QStringLiteral("ЁЛКИН Ё.Ё."), 60606, 9, 9, QString())});
        // The connection is a temporary, destroyed at the end of this statement, before the check
        // opens the file.
        if (!c.damage.isEmpty())
            SqliteConnection(store.path(), SQLITE_OPEN_READWRITE).exec(c.damage);

        const CheckReport found = checkStore(store.path(), false);
        EXPECT_EQ(found.faults, c.faults) << found.lines.join(u'\n').toStdString();
        EXPECT_TRUE(found.lines.join(u'\n').contains(QString::fromUtf8(c.finding)))
            << found.lines.join(u'\n').toStdString();

        // Exit code 0 is expected even where the first check found a fault, because the repair has
        // dealt with it.
        const test::ToolRun repaired =
            runPhonesdb({QStringLiteral("check"), QStringLiteral("--db"), store.path(), QStringLiteral("--repair")});
        EXPECT_EQ(repaired.exitCode, 0) << repaired.out.toStdString() << repaired.err.toStdString();
        const CheckReport after = checkStore(store.path(), false);
        EXPECT_EQ(after.faults, 0) << after.lines.join(u'\n').toStdString();
        EXPECT_TRUE(after.lines.join(u'\n').contains(QStringLiteral("счётчик записей PhonesCount: в порядке")));

        // The count made anew keeps up with the program's writes.
        SqliteStore program(store.path());
        program.insert(TempStore::row(4, QStringLiteral("НОВЫЙ"), 1, 1, 1, {}));
        EXPECT_EQ(program.count(), 4);
        // Read from the table itself over another connection, so the kept number is tested and not
        // only what count() answers: 3 + 1 = 4. A surviving "n + 2" trigger would give 5, an
        // uncorrected 17 would give 18.
        EXPECT_EQ(SqliteConnection(store.path(), SQLITE_OPEN_READONLY)
                      .queryInt64(QStringLiteral("SELECT n FROM PhonesCount")),
                  4);
    }
}

}  // namespace
}  // namespace tarvik::phonesdb
