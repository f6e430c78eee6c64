// Values that another program stored and no field can hold: every record
// is still read, in its place, in every order; the table says once which
// record and field hold what; an edit writes back only what it changed.
#include "TableTestSupport.h"
#include "store/open/OpenStore.h"

#include "store/sqlite/SqliteConnection.h"

#include <QSet>
#include <sqlite3.h>

namespace tarvik::testing {
namespace {

// The fixture joins three things: openDamaged() makes a fresh store, spoils it and opens a table
// over it, `reported` gathers what that table tells its reporter, and storedSql() looks at the
// file past the table. A test that opens a second damaged file must clear `reported` itself, since
// openDamaged() only adds to it.
class BadStoredValues : public TableFixture {
protected:
    // Twelve plain records, then `damage` done to the file by another program.
    void openDamaged(const QString& damage, int windowRows)
    {
        // A table left from an earlier call goes before `temp` is replaced, so that it does not
        // outlive the store it was opened on.
        table.reset();
        temp = std::make_unique<TempStore>();
        temp->createWith(numbered(12));
        temp->damage(damage);
        table = std::make_unique<Table>(openStore);
        // The reporter is set before Open(), because the faulty value may lie in the first rows
        // read; EachTableTellsOnlyItsOwnReporter counts on a message as soon as the table is open.
        table->SetValueFaultReporter([this](const QString& message) { reported << message; });
        table->SetWindowSize(windowRows);
        table->SetDatabasePath(temp->path());
        table->Open();
    }

    // Ids in the order the table walks them. The bound lets a thirteenth id in and then stops, so
    // a walk that goes round in circles ends and fails the check for twelve instead of hanging.
    std::vector<std::int64_t> walkIds()
    {
        std::vector<std::int64_t> ids;
        table->First();
        while (!table->Eof() && ids.size() <= 12) {
            ids.push_back(table->CurrentRecord()->id);
            table->Next();
        }
        return ids;
    }

    // First column of the query's first row, read over a separate read-only connection so that the
    // answer is what the file holds and not what the table shows; an empty string when no row
    // comes.
    QString storedSql(const QString& query)
    {
        SqliteConnection connection(temp->path(), SQLITE_OPEN_READONLY);
        SqliteStatement statement = connection.prepareOnce(query);
        return statement.step() ? statement.text(0) : QString();
    }

    QStringList reported;
};

TEST_F(BadStoredValues, EveryRecordIsReadInItsPlaceInEveryOrderAndTheFaultIsToldOnce)
{
    // `shown` is what the field reads as: an empty QVariant where the value does not fit, the text
    // with U+FFFD for the bad bytes where only the encoding is wrong. In the name X'C3284142', C3
    // starts a two-byte character that 28 cannot finish, so the text shown is U+FFFD followed by
    // "(AB".
    const struct {
        const char* name;
        const char* damage;
        std::int64_t id;
        FieldId field;
        QVariant shown;
        // Part of the message expected, or null when nothing may be reported, as for a spoiled key
        // whose name is still good.
        const char* told;
    } cases[] = {
        {"a fraction in the number", "UPDATE Phones SET N = 5.5 WHERE id = 5", 5, FieldId::N, QVariant(),
         "запись id=5 хранит в поле N значение 5.5,"},
        {"a text in the telephone", "UPDATE Phones SET NT = 'abc' WHERE id = 1", 1, FieldId::NT, QVariant(),
         "запись id=1 хранит в поле NT значение 'abc',"},
        {"a number beyond 32 bits", "UPDATE Phones SET Ndo = 4294967296 WHERE id = 7", 7, FieldId::Ndo, QVariant(),
         "запись id=7 хранит в поле Ndo значение 4294967296,"},
        {"bytes in the apartment", "UPDATE Phones SET Nko = X'00FF' WHERE id = 12", 12, FieldId::Nko, QVariant(),
         "запись id=12 хранит в поле Nko значение X'00FF',"},
        {"a text with a NUL in the telephone", "UPDATE Phones SET NT = CAST(X'310032' AS TEXT) WHERE id = 3", 3,
         FieldId::NT, QVariant(), "запись id=3 хранит в поле NT значение '1\\02',"},
        {"a name that is not UTF-8", "UPDATE Phones SET FIO = CAST(X'C3284142' AS TEXT) WHERE id = 4", 4,
         FieldId::FIO, QVariant(QStringLiteral("\uFFFD(AB")), "запись id=4 хранит в поле FIO байты не в кодировке UTF-8"},
        {"a street that is not UTF-8, its key stale",
         "UPDATE Phones SET Ul = CAST(X'FF' AS TEXT), Ul_key = CAST(X'FE' AS TEXT) WHERE id = 9", 9, FieldId::Ul,
         QVariant(QStringLiteral("\uFFFD")), "запись id=9 хранит в поле Ul байты не в кодировке UTF-8"},
        {"a name key that another program left as a number", "UPDATE Phones SET FIO_key = 17 WHERE id = 2", 2,
         FieldId::FIO, QVariant(QStringLiteral("АБОНЕНТ 002")), nullptr},
    };
    for (const auto& c : cases) {
        // Both window sizes are smaller than the twelve records, so the walks also go beyond the
        // first window.
        for (int windowRows : {1, 5}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(windowRows);
            reported.clear();
            openDamaged(QString::fromUtf8(c.damage), windowRows);
            for (const char* order : {"N", "FIO", "NT", "Ul;Ndo;Nko"}) {
                table->SetIndexFieldNames(QLatin1String(order));
                const std::vector<std::int64_t> ids = walkIds();
                // Twelve ids of which twelve differ means that each record came once; one skipped
                // and another repeated would still give twelve here, but eleven in the set.
                EXPECT_EQ(ids.size(), 12u) << order;
                EXPECT_EQ(QSet<std::int64_t>(ids.begin(), ids.end()).size(), 12) << order;
            }
            table->GotoBookmark(Bookmark{c.id});
            EXPECT_EQ((*table->CurrentRecord())[c.field], c.shown);
            if (!c.told) {
                EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
                continue;
            }
            // Four walks and a bookmark have passed over the record by now, yet there must be one
            // message.
            ASSERT_EQ(reported.size(), 1) << reported.join(u'\n').toStdString();
            EXPECT_TRUE(reported[0].contains(QString::fromUtf8(c.told))) << reported[0].toStdString();
        }
    }
}

// A record read in the number order, whose pages leave the text keys out,
// is placed by its name key as stored, not as its name would fold, when the
// view turns to the name order: the key is read then.
TEST_F(BadStoredValues, ARecordOfTheNumberOrderKeepsItsStoredNameKeyInTheNameOrder)
{
    openDamaged(QStringLiteral("UPDATE Phones SET FIO_key = 'абонент 0105' WHERE id = 2"), 5);
    table->First();
    table->Next();  // the second row of the first page
    ASSERT_EQ(table->CurrentRecord()->id, 2);
    table->SetIndexFieldNames(QStringLiteral("FIO"));
    ASSERT_EQ(table->CurrentRecord()->id, 2);
    const int row = table->CurrentRow();
    ASSERT_GT(row, 0);
    ASSERT_LT(row, table->WindowRowCount() - 1);
    EXPECT_EQ(table->WindowRow(row - 1).id, 10);
    EXPECT_EQ(table->WindowRow(row + 1).id, 11);
    table->Next();
    EXPECT_EQ(table->CurrentRecord()->id, 11);
}

// Each table tells its own owner: other tables over the same damaged file
// tell the first one's reporter nothing, whether they have a reporter of
// their own or not.
TEST_F(BadStoredValues, EachTableTellsOnlyItsOwnReporter)
{
    openDamaged(QStringLiteral("UPDATE Phones SET NT = 'abc' WHERE id = 1"), 5);
    ASSERT_EQ(reported.size(), 1);
    reported.clear();

    // A table without a reporter still reads the value as null, and its fault must not reach the
    // first table's list.
    Table quiet(openStore, QStringLiteral("Table2"));
    quiet.SetDatabasePath(temp->path());
    quiet.Open();
    quiet.GotoBookmark(Bookmark{1});
    EXPECT_TRUE((*quiet.CurrentRecord())[FieldId::NT].isNull());

    QStringList toldToOwn;
    Table own(openStore, QStringLiteral("Table3"));
    own.SetValueFaultReporter([&toldToOwn](const QString& message) { toldToOwn << message; });
    own.SetDatabasePath(temp->path());
    own.Open();
    own.GotoBookmark(Bookmark{1});
    // Being told once is counted per table: the first table's message does not silence this one.
    EXPECT_EQ(toldToOwn.size(), 1);
    EXPECT_EQ(reported, QStringList());
}

TEST_F(BadStoredValues, AnEditWritesOnlyWhatItChangedAndLeavesTheRestByteForByte)
{
    openDamaged(QStringLiteral("UPDATE Phones SET FIO = CAST(X'C3284142' AS TEXT), N = 5.5 WHERE id = 4"), 5);
    // hex() compares the stored bytes, not a decoded text, and typeof(N) would show 5.5 turned
    // into an integer or a text.
    const QString untouched = QStringLiteral("SELECT hex(FIO) || ' ' || typeof(N) || ' ' || N || ' ' || hex(FIO_key) "
                                             "FROM Phones WHERE id = 4");
    const QString before = storedSql(untouched);
    table->GotoBookmark(Bookmark{4});
    table->Edit();
    // The edit dialog assigns every box, the name as it was shown.
    table->SetFieldValues(QStringLiteral("FIO"), table->FieldValues(QStringLiteral("FIO")));
    // The one real change of this edit; the name assigned above is equal to what was shown, so its
    // bad bytes must stay.
    table->SetFieldValues(QStringLiteral("Ndo"), QStringLiteral("77"));
    table->Post();

    EXPECT_EQ(storedSql(untouched), before);
    EXPECT_EQ(storedSql(QStringLiteral("SELECT Ndo FROM Phones WHERE id = 4")), QStringLiteral("77"));
    EXPECT_EQ(table->CurrentRecord()->id, 4);
    EXPECT_EQ(walkIds().size(), 12u);

    // A field the edit did change is written, with its key.
    table->GotoBookmark(Bookmark{4});
    table->Edit();
    table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("Новое Имя"));
    table->Post();
    // The new name comes with its lower-case key, while N, not touched by this edit either, is
    // still a real.
    EXPECT_EQ(storedSql(QStringLiteral("SELECT FIO || '|' || FIO_key || '|' || typeof(N) FROM Phones WHERE id = 4")),
              QStringLiteral("Новое Имя|новое имя|real"));
}

}  // namespace
}  // namespace tarvik::testing
