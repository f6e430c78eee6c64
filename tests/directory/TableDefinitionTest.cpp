// The table as defined and opened: fields, opening, closing, counting, and
// the operations a closed table refuses.
#include "TableTestSupport.h"
#include "store/open/OpenStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace tarvik::testing {
namespace {

TEST(TableFields, EightFieldsInTheTableOrderWithTheirAttributes)
{
    struct Expect {
        const char* name;
        FieldId id;
        Field::DataType type;
        int size;
        QString label;
        int width;
        bool visible;
        Qt::Alignment alignment;
    };
    using T = Field::DataType;
    // Row order is part of the check, because the loop compares row i with Fields(i). A new field
    // belongs here at its own index, and the counts of 8 below have to follow. Size is a length
    // limit for String fields and 0 for Integer and Memo ones.
    const Expect expected[] = {
        {"N", FieldId::N, T::Integer, 0, QStringLiteral("№"), 7, false, Qt::AlignRight},
        {"NT", FieldId::NT, T::Integer, 0, QStringLiteral("Телефон"), 11, true, Qt::AlignRight},
        {"FIO", FieldId::FIO, T::String, 30, QStringLiteral("Фамилия И О \\ Организация"), 38, true, Qt::AlignLeft},
        {"Ul", FieldId::Ul, T::String, 40, QStringLiteral("Адрес"), 40, true, Qt::AlignLeft},
        {"Ndo", FieldId::Ndo, T::Integer, 0, QStringLiteral("Дом"), 8, true, Qt::AlignRight},
        {"Nko", FieldId::Nko, T::Integer, 0, QStringLiteral("Квартира"), 10, true, Qt::AlignRight},
        {"Comment", FieldId::Comment, T::Memo, 0, QString(), 12, false, Qt::AlignLeft},
        {"Ndd", FieldId::Ndd, T::String, 2, QString(), 4, false, Qt::AlignLeft},
    };
    Table table(openStore);
    ASSERT_EQ(table.FieldCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const Field& f = table.Fields(i);
        const Expect& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(f.FieldName, QString::fromLatin1(e.name));
        EXPECT_EQ(f.id, e.id);
        EXPECT_EQ(f.dataType, e.type);
        EXPECT_EQ(f.Size, e.size);
        EXPECT_EQ(f.DisplayLabel, e.label);
        EXPECT_EQ(f.DisplayWidth, e.width);
        EXPECT_EQ(f.Visible, e.visible);
        EXPECT_EQ(f.Alignment, e.alignment);
    }
    // Comment is defined with an empty label, so its display name falls back to the field name;
    // where a label exists, as for NT, the label is shown.
    EXPECT_EQ(table.FieldByName(QStringLiteral("Comment")).DisplayName(), QStringLiteral("Comment"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NT")).DisplayName(), QStringLiteral("Телефон"));
}

// FindField and FieldByName both ignore letter case and differ on a miss: the first returns null,
// the second fails with a message that starts with the table's name.
TEST(TableFields, NamesAreFoundWhateverTheirLetterCase)
{
    Table table(openStore);
    EXPECT_EQ(table.FindField(QStringLiteral("fio"))->id, FieldId::FIO);
    EXPECT_EQ(table.FieldByName(QStringLiteral("nDo")).id, FieldId::Ndo);
    EXPECT_EQ(table.FindField(QStringLiteral("Phone")), nullptr);
    EXPECT_EQ(failureOf([&] { table.FieldByName(QStringLiteral("Phone")); }),
              QStringLiteral("Table1: Field 'Phone' not found"));
}

TEST(TableFields, AMovedColumnMovesItsFieldInTheFieldOrder)
{
    Table table(openStore);
    // Both arguments are positions counted from 0. N, NT, FIO, Ul becomes N, Ul, NT, FIO: the
    // fields in between shift by one, while lookup by id doesn't depend on position.
    table.MoveField(3, 1);  // "Адрес" before "Телефон"
    EXPECT_EQ(table.Fields(1).id, FieldId::Ul);
    EXPECT_EQ(table.Fields(2).id, FieldId::NT);
    EXPECT_EQ(table.FieldById(FieldId::Ul).DisplayLabel, QStringLiteral("Адрес"));
}

TEST(TableDefinition, NamesTheDatabaseAndTheTable)
{
    // Read straight after construction, so these are the defaults. Name() is also the prefix of
    // the table's own failure messages.
    Table table(openStore);
    EXPECT_EQ(table.Name(), QStringLiteral("Table1"));
    EXPECT_EQ(table.DatabaseName(), QStringLiteral("phones"));
    EXPECT_EQ(table.TableName(), QStringLiteral("Phones"));
    EXPECT_EQ(table.IndexFieldNames(), QStringLiteral("N"));
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.State(), TableState::Inactive);
}

using TableOpening = TableFixture;

TEST_F(TableOpening, OpensAtTheFirstRecordAndCountsTheStoredRecords)
{
    openWith(numbered(3));
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->State(), TableState::Browse);
    EXPECT_EQ(currentN(), 1);
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(table->RecordCount(), 3);
}

// With no records the start is also the end. There is no current record to point to, yet FieldText
// answers with empty text instead of failing.
TEST_F(TableOpening, AnEmptyDirectoryCountsZeroAndIsAtTheEnd)
{
    openWith({});
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_TRUE(table->Eof());
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_EQ(table->CurrentRecord(), nullptr);
    EXPECT_EQ(table->FieldText(FieldId::NT), QString());
}

TEST_F(TableOpening, OpeningAnOpenTableNeitherReReadsNorMoves)
{
    openWith(numbered(3));
    table->Next();
    RecordingListener listener;
    table->AddListener(&listener);
    // The current record is removed behind the table's back, so a repeated open that read again
    // could not still stand on 2. The listener was added after Next, which keeps that move out of
    // its events.
    otherConnection()->remove(table->CurrentRecord()->id);
    table->SetActive(true);
    table->Open();
    EXPECT_EQ(currentN(), 2);
    EXPECT_TRUE(listener.events.isEmpty());
}

TEST_F(TableOpening, ResolvesTheDatabaseNameWhenNoPathIsGiven)
{
    temp = std::make_unique<TempStore>();
    temp->createWith(numbered(2));
    // The variable is named by the prefix TARVIK_DB_ and the database name in capitals, so
    // tabletestdb is found as TARVIK_DB_TABLETESTDB. It is in place before Open and removed
    // afterwards, so that later tests in the process don't inherit it.
    qputenv("TARVIK_DB_TABLETESTDB", temp->path().toUtf8());
    Table named(openStore);
    named.SetDatabaseName(QStringLiteral("tabletestdb"));
    named.Open();
    qunsetenv("TARVIK_DB_TABLETESTDB");
    EXPECT_EQ(named.RecordCount(), 2);
}

// The table knows no engine: it opens whatever its maker's opener gives for
// the location it resolved, once, and only when it is opened.
TEST_F(TableOpening, OpensTheLocationThroughTheOpenerItWasGiven)
{
    temp = std::make_unique<TempStore>();
    temp->createWith(numbered(3));
    QStringList asked;
    // Each location is noted before it is passed on, so the list shows both how often the opener
    // ran and with which path. The capture is by reference, so asked has to outlive the calls.
    const Table::StoreOpener opener = [&asked](const QString& location) {
        asked << location;
        return openStore(location);
    };
    table = std::make_unique<Table>(opener);
    table->SetDatabasePath(temp->path());
    EXPECT_EQ(asked, QStringList());
    table->Open();
    table->Open();  // already open: nothing asked
    EXPECT_EQ(asked, QStringList{temp->path()});
    EXPECT_EQ(table->RecordCount(), 3);

    qputenv("TARVIK_DB_OPENERTESTDB", temp->path().toUtf8());
    Table named(opener);
    named.SetDatabaseName(QStringLiteral("openertestdb"));
    named.Open();
    qunsetenv("TARVIK_DB_OPENERTESTDB");
    EXPECT_EQ(asked, (QStringList{temp->path(), temp->path()}));
}

TEST(TableOpeningFailure, AMissingStoreFailsWithTheStoresOwnErrorAndStaysClosed)
{
    // The directory exists but the file doesn't. The store's message reaches the caller without
    // the "Table1: " prefix of the table's own refusals, and the failed open leaves no new file
    // behind, which SQLite's default open mode would create.
    QTemporaryDir dir;
    Table table(openStore);
    table.SetDatabasePath(dir.filePath(QStringLiteral("absent.sqlite")));
    const QString message = failureOf([&] { table.Open(); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.startsWith(QStringLiteral("Table1: ")));
    EXPECT_FALSE(table.Active());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("absent.sqlite"))));
}

TEST_F(TableOpening, ClosingAndReopeningStartsAgainAtTheFirstRecord)
{
    openWith(numbered(3));
    RecordingListener listener;
    table->AddListener(&listener);
    table->Last();
    table->Close();
    EXPECT_FALSE(table->Active());
    EXPECT_EQ(table->State(), TableState::Inactive);
    table->Close();
    table->SetActive(true);
    EXPECT_EQ(currentN(), 1);
    // Last gives the view event; the first Close and the reopening give one state event each. The
    // second Close adds none, as the table is already closed.
    EXPECT_EQ(listener.events, (QStringList{"view", "state", "state"}));
}

TEST(TableClosed, EveryOperationOnAClosedTableIsRefusedByName)
{
    Table table(openStore);
    // The lambdas share one table, which works because a refusal leaves it closed for the next
    // one.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"First", [&] { table.First(); }},
        {"Last", [&] { table.Last(); }},
        {"Next", [&] { table.Next(); }},
        {"Prior", [&] { table.Prior(); }},
        {"MoveBy", [&] { table.MoveBy(3); }},
        {"Refresh", [&] { table.Refresh(); }},
        {"Insert", [&] { table.Insert(); }},
        {"Edit", [&] { table.Edit(); }},
        {"Post", [&] { table.Post(); }},
        {"Delete", [&] { table.Delete(); }},
        {"RecordCount", [&] { table.RecordCount(); }},
        {"FinishPendingEdit", [&] { table.FinishPendingEdit(); }},
        {"GotoBookmark", [&] { table.GotoBookmark(Bookmark{1}); }},
        {"Locate", [&] { table.Locate(QStringLiteral("NT"), QStringLiteral("12"), {}); }},
        {"FieldValues", [&] { table.FieldValues(QStringLiteral("NT")); }},
        {"assign FieldValues", [&] { table.SetFieldValues(QStringLiteral("NT"), 5); }},
    };
    for (const auto& [name, operation] : operations) {
        EXPECT_EQ(failureOf(operation), QStringLiteral("Table1: Cannot perform this operation on a closed dataset"))
            << name;
    }
    // Settings of a closed table are only kept.
    table.SetIndexFieldNames(QStringLiteral("FIO"));
    table.SetFiltered(true);
    // Going to no bookmark is accepted even on a closed table, unlike Bookmark{1} in the list
    // above, which is refused.
    table.GotoBookmark(std::nullopt);
    EXPECT_EQ(table.IndexFieldNames(), QStringLiteral("FIO"));
    EXPECT_TRUE(table.Filtered());
    EXPECT_FALSE(table.GetBookmark());
}

}  // namespace
}  // namespace tarvik::testing
