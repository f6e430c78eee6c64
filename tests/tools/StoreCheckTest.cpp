// `phonesdb check`: integrity, structure, values and stale key columns, and
// the repair of the keys.
#include "errors/Error.h"
#include "store/sqlite/SqliteConnection.h"
#include "support/TempStore.h"
#include "tools/QtPrinting.h"
#include "tools/ToolProcess.h"
#include "tools/phonesdb/StoreCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tarvik::phonesdb {
namespace {

using test::runPhonesdb;

// Builds a small temporary store, spoils it through plain SQL that bypasses the program's own
// writing code, and compares what the check then reports with the expected Russian lines and fault
// counts. The check is called directly where its counts matter, and run as a process where the
// exit code, the printed text or the repair matters. The fixture makes its three-record store anew
// for each test, so damage does not carry over. A hash of the file's bytes shows that checking
// without repair leaves it as it was.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class StoreCheck : public ::testing::Test {
protected:
    // The records get the ids 1, 2 and 3 in this order, and the tests rely on that in their SQL
    // and in the findings. They differ on purpose: the second name is in lower case and has no
    // Nko, the third has no street.
    void SetUp() override
    {
        store.createWith({
            TempStore::row(1, QStringLiteral("ИВАНОВ И.П."), 20011, 12, 5, QStringLiteral("УЛ. ЛЕНИНА")),
            TempStore::row(2, QStringLiteral("петров а.в."), 30522, 3, {}, QStringLiteral("ПР. МИРА")),
            TempStore::row(3, QStringLiteral("ЁЛКИН Ё.Ё."), 60606, 9, 9, QString()),
        });
    }

    void change(const QString& sql)
    {
        // The connection is local so that it is closed before the check opens the file.
        SqliteConnection connection(store.path(), SQLITE_OPEN_READWRITE);
        connection.exec(sql);
    }

    bool reportHas(const CheckReport& report, const QString& text)
    {
        // The text may be just part of a line. The lines are joined with line feeds, so a text
        // without one cannot match across two lines.
        return report.lines.join(u'\n').contains(text);
    }

    TempStore store;
};

TEST_F(StoreCheck, FindsNothingWrongInAFreshStore)
{
    // The second argument asks for repair; false makes this a pure check.
    const CheckReport report = checkStore(store.path(), false);
    EXPECT_EQ(report.faults, 0) << report.lines.join(u'\n').toStdString();
    EXPECT_TRUE(reportHas(report, QStringLiteral("записей: 3")));
    EXPECT_TRUE(reportHas(report, QStringLiteral("целостность файла: в порядке")));
}

TEST_F(StoreCheck, ReportsStaleKeysAndRepairsThemOnlyWhenAsked)
{
    // Keys hold the lower-case form, so a street copied unchanged in upper case is as stale as
    // 'x'. The two keys are in different columns and different records.
    change(QStringLiteral("UPDATE Phones SET FIO_key = 'x' WHERE N = 2; UPDATE Phones SET Ul_key = 'УЛ. ЛЕНИНА' WHERE N = 1"));
    // Taken after the damage, so that the check alone stands between the two hashes.
    const QByteArray before = fileHash(store.path());

    const CheckReport found = checkStore(store.path(), false);
    // Stale keys make one fault however many records have them: here one fault, two records.
    EXPECT_EQ(found.faults, 1);
    EXPECT_EQ(found.staleKeys, 2);
    EXPECT_EQ(found.repairedKeys, 0);
    EXPECT_TRUE(reportHas(found, QStringLiteral("устарели; записей: 2 (id 1, 2)")));
    EXPECT_EQ(fileHash(store.path()), before) << "check without --repair changed the file";

    // Faults found without repair give exit code 1 and a single line on standard error; the same
    // command with --repair ends with 0.
    const test::ToolRun failed = runPhonesdb({QStringLiteral("check"), QStringLiteral("--db"), store.path()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err.count('\n'), 1);

    const test::ToolRun repaired =
        runPhonesdb({QStringLiteral("check"), QStringLiteral("--db"), store.path(), QStringLiteral("--repair")});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.out.toStdString() << repaired.err.toStdString();
    EXPECT_TRUE(repaired.out.contains("пересчитано записей: 2"));

    // A new check reads the file again, which proves that the repair was stored and not just
    // reported.
    EXPECT_EQ(checkStore(store.path(), false).faults, 0);
    // The name order reads the repaired key again.
    const Condition match = Condition::compare({FieldId::FIO, Comparison::Kind::Prefix, true, QStringLiteral("ПЕТ")});
    // The prefix is in upper case and the stored name in lower case, so the match depends on the
    // folded key, which was 'x' for this record before the repair.
    const std::optional<Record> found2 = store.open()->findFirst(Order::Name, match, nullptr);
    // An assertion, because the next line dereferences the optional.
    ASSERT_TRUE(found2);
    EXPECT_EQ((*found2)[FieldId::N], QVariant(2));
}

TEST_F(StoreCheck, ReportsStructureAndValueFaults)
{
    // Each statement must cause exactly one fault. The wide name has 31 letters, one over the
    // limit, and its key is set along with it so that no stale key is counted too. 4294967296 is 2
    // to the power 32, too large for 32 bits. The last finding says id=2 for N = 3, because ids
    // follow the order of insertion and this store has two records.
    const struct {
        const char* name;
        const char* sql;
        const char* finding;
    } cases[] = {
        {"missing index", "DROP INDEX iName", "нет индекса iName"},
        {"index of another shape", "DROP INDEX iPhone; CREATE INDEX iPhone ON Phones(NT)", "индекс iPhone устроен не так"},
        {"name too wide", "UPDATE Phones SET FIO = 'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭ', FIO_key = 'абвгдеёжзийклмнопрстуфхцчшщъыьэ' WHERE N = 1",
         "значения: поле FIO длиннее 30 знаков; записей: 1"},
        {"text in a number", "UPDATE Phones SET NT = 'abc' WHERE N = 1",
         "значения: запись id=1, поле NT: 'abc' — не 32-битное целое"},
        {"number beyond 32 bits", "UPDATE Phones SET Ndo = 4294967296 WHERE N = 3",
         "значения: запись id=2, поле Ndo: 4294967296 — не 32-битное целое"},
    };
    for (const auto& c : cases) {
        // A store of its own for each case keeps the count at one; in a shared store the faults
        // would add up.
        TempStore damaged;
        damaged.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И.П."), 20011, 12, 5, QStringLiteral("УЛ. ЛЕНИНА")),
                            TempStore::row(3, QStringLiteral("ЁЛКИН Ё.Ё."), 60606, 9, 9, QString())});
        {
            // The inner block closes this connection before the check starts.
            SqliteConnection connection(damaged.path(), SQLITE_OPEN_READWRITE);
            connection.exec(QString::fromUtf8(c.sql));
        }
        const CheckReport report = checkStore(damaged.path(), false);
        EXPECT_EQ(report.faults, 1) << c.name << "\n" << report.lines.join(u'\n').toStdString();
        EXPECT_TRUE(report.lines.join(u'\n').contains(QString::fromUtf8(c.finding)))
            << c.name << "\n" << report.lines.join(u'\n').toStdString();
    }
}

TEST_F(StoreCheck, ReportsEachValueTheTableCannotHoldAndRepairsItAsTheProgramShowsIt)
{
    // Two bad values go into each record. SQLite keeps 'abc', 5.5 and the blob as they are, since
    // none converts to an integer without loss. In X'C3284142' the byte C3 opens a two-byte UTF-8
    // sequence, but 28 cannot continue it, so the text reads as a replacement character followed
    // by "(AB".
    change(QStringLiteral("UPDATE Phones SET NT = 'abc', Ul = 'УЛ.' || char(9) || 'ЛЕНИНА' WHERE id = 1;"
                          "UPDATE Phones SET N = 5.5, Comment = 'a' || char(0) || 'b' || char(13) WHERE id = 2;"
                          "UPDATE Phones SET FIO = CAST(X'C3284142' AS TEXT), Nko = X'01' WHERE id = 3"));
    // A value is reported once, by its first control character: the comment holds both \0 and \r,
    // yet its line names \0. That makes six findings for six values.
    const QStringList findings = {
        QStringLiteral("значения: запись id=1, поле NT: 'abc' — не 32-битное целое"),
        QStringLiteral("значения: запись id=1, поле Ul: 'УЛ.\\tЛЕНИНА' — управляющий знак \\t"),
        QStringLiteral("значения: запись id=2, поле N: 5.5 — не 32-битное целое"),
        QStringLiteral("значения: запись id=2, поле Comment: 'a\\0b\\r' — управляющий знак \\0"),
        QStringLiteral("значения: запись id=3, поле FIO: '\uFFFD(AB' — байты не в кодировке UTF-8"),
        QStringLiteral("значения: запись id=3, поле Nko: X'01' — не 32-битное целое"),
    };
    const CheckReport found = checkStore(store.path(), false);
    for (const QString& finding : findings)
        EXPECT_TRUE(reportHas(found, finding)) << finding.toStdString() << "\n" << found.lines.join(u'\n').toStdString();
    // The name that is not UTF-8 was keyed by the file's own trigger as the
    // program reads it, so its key is not stale.
    EXPECT_EQ(found.faults, 6);

    const test::ToolRun repaired =
        runPhonesdb({QStringLiteral("check"), QStringLiteral("--db"), store.path(), QStringLiteral("--repair")});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.out.toStdString() << repaired.err.toStdString();
    EXPECT_TRUE(repaired.out.contains("исправлено значений: 6"));
    EXPECT_EQ(checkStore(store.path(), false).faults, 0);

    SqliteConnection connection(store.path(), SQLITE_OPEN_READONLY);
    // quote() tells NULL from an empty text and hex() shows the exact bytes. Ul needs ifnull,
    // because joining a NULL with || would make the whole row NULL.
    SqliteStatement values = connection.prepareOnce(
        QStringLiteral("SELECT quote(NT) || '|' || ifnull(Ul, '') || '|' || quote(N) || '|' || hex(Comment) || '|' || FIO || '|' || "
                       "quote(Nko) || '|' || FIO_key FROM Phones ORDER BY id"));
    QStringList rows;
    while (values.step())
        rows << values.text(0);
    // What is not a 32-bit integer becomes NULL, so 5.5 is not rounded to 5. A control character
    // becomes a space: 'a', \0, 'b', \r is now 61 20 62 20. The bad byte is stored as U+FFFD, and
    // the key is the lower-case form of that text.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("NULL|УЛ. ЛЕНИНА|1||ИВАНОВ И.П.|5|иванов и.п."),
                        QStringLiteral("30522|ПР. МИРА|NULL|61206220|петров а.в.|NULL|петров а.в."),
                        QStringLiteral("60606||3||\uFFFD(AB|NULL|\uFFFD(ab"),
                    }));
}

// A load killed half way leaves the file in the journal it loads under:
// check says so, and the next session that writes puts it back in WAL.
TEST_F(StoreCheck, AFileLeftOutOfWalIsReportedAndPutBackByTheNextWriter)
{
    {
        // The file itself records whether it is in WAL mode, so the change outlasts this
        // connection.
        SqliteConnection connection(store.path(), SQLITE_OPEN_READWRITE);
        connection.exec(QStringLiteral("PRAGMA journal_mode = delete"));
    }
    const CheckReport found = checkStore(store.path(), false);
    EXPECT_TRUE(reportHas(found, QStringLiteral("журнал: не WAL (прервана загрузка?)"))) << found.lines.join(u'\n').toStdString();
    EXPECT_EQ(found.faults, 1);
    store.open();  // a desk opens the directory
    EXPECT_TRUE(reportHas(checkStore(store.path(), false), QStringLiteral("журнал: WAL — в порядке")));
}

TEST_F(StoreCheck, ChecksAStoreThatItCannotWrite)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    const QFile::Permissions folderPermissions = QFile::permissions(store.folder());
    QFile::setPermissions(store.path(), QFile::ReadOwner | QFile::ReadGroup);
    // Without write access to the folder SQLite cannot create its side files there, so the check
    // has to manage with the database file alone.
    QFile::setPermissions(store.folder(), QFile::ReadOwner | QFile::ExeOwner);
    const test::ToolRun run = runPhonesdb({QStringLiteral("check"), QStringLiteral("--db"), store.path()});
    // Put back before the expectations. Removing a file takes write access to its folder, not to
    // the file, so the file can stay read-only.
    QFile::setPermissions(store.folder(), folderPermissions);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("записей: 3"));
}

TEST_F(StoreCheck, AFileThatIsNoDatabaseFails)
{
    const QString junk = store.folder() + QStringLiteral("/junk.sqlite");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes lack the header that begins an SQLite file.
    file.write(QByteArray(8192, 'x'));
    // Closing flushes the buffered bytes, so the check sees the whole file.
    file.close();
    EXPECT_THROW(checkStore(junk, false), Error);
    const test::ToolRun run = runPhonesdb({QStringLiteral("check"), QStringLiteral("--db"), junk});
    // A tool that crashed or hung would give -1 here, so 1 means that it ended by itself and
    // reported the error.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count('\n'), 1);
}

}  // namespace
}  // namespace tarvik::phonesdb
