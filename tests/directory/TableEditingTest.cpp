// Editing: the pending change, its conversions and messages, when it is
// written and when it is dropped, and what bound views hear.
#include "TableTestSupport.h"
#include "store/open/OpenStore.h"

#include "store/sqlite/SqliteStore.h"

#include <functional>
#include <limits>

namespace tarvik::testing {
namespace {

using TableEditing = TableFixture;

// ---- Value conversion ---------------------------------------------------------

struct Assignment {
    const char* field;
    QVariant value;
    QVariant stored;   // expected value when it converts
    // Left empty, it marks a row that must convert; otherwise `stored` is not looked at.
    QString failure;   // expected message otherwise
};

// Every row runs in an edit of its own on the same record. A value that converts is checked in the
// pending record, posted, and checked again in the store; a refused one must leave an earlier
// assignment of the same edit intact, and the edit is then cancelled.
TEST_F(TableEditing, FieldValuesConvertsToTheFieldTypeOrFailsNamingTheField)
{
    // The odd letter at the end shows which end is cut. These letters take two bytes each in
    // UTF-8, so a limit of 30 counted in bytes would keep just 15 of them and fail the row.
    const QString thirtyOne = QStringLiteral("ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЯ");
    const QString fortyOne = QString(41, QLatin1Char('U'));
    const QString longMemo = QString(300, QLatin1Char('m'));
    // The empty string is refused for a number but blanks a text field. Leading spaces are
    // accepted, inner ones are not. 2147483648 is one past the largest int and is refused, while
    // -2147483648 still fits. The row "nt" shows that field names match in either case and that
    // the message carries the field's label, not the name passed in.
    const Assignment cases[] = {
        {"NT", QStringLiteral("0042"), 42, {}},
        {"NT", QStringLiteral("True"), 1, {}},
        {"NT", QStringLiteral("fALSE"), 0, {}},
        {"NT", QStringLiteral(" 12"), 12, {}},
        {"NT", QStringLiteral("$FF"), 255, {}},
        {"NT", QStringLiteral("-2147483648"), std::numeric_limits<int>::min(), {}},
        {"NT", 7, 7, {}},
        {"nt", QStringLiteral("1 2"), {}, QStringLiteral("Invalid value for field 'Телефон'")},
        {"Ndo", QStringLiteral(""), {}, QStringLiteral("Invalid value for field 'Дом'")},
        {"Ndo", QStringLiteral(" "), {}, QStringLiteral("Invalid value for field 'Дом'")},
        {"Nko", QStringLiteral("2147483648"), {}, QStringLiteral("Invalid value for field 'Квартира'")},
        {"NT", QStringLiteral("12345678901"), {}, QStringLiteral("Invalid value for field 'Телефон'")},
        {"N", QVariant(qlonglong(1) << 40), {}, QStringLiteral("Invalid value for field '№'")},
        {"NT", QStringLiteral("12a"), {}, QStringLiteral("Invalid value for field 'Телефон'")},
        {"FIO", thirtyOne, thirtyOne.left(30), {}},
        {"Ul", fortyOne, fortyOne.left(40), {}},
        {"Ndd", QStringLiteral("abc"), QStringLiteral("ab"), {}},
        {"Comment", longMemo, longMemo, {}},
        {"FIO", QStringLiteral(""), QVariant(), {}},
        {"FIO", 12, QStringLiteral("12"), {}},
    };
    // One record serves all rows and is found again by N = 1, so a row that gave N a new, accepted
    // number would make the later lookups miss it.
    openWith(numbered(1));
    for (const Assignment& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " := " + c.value.toString().toStdString());
        table->Edit();
        // A marker set before the value under test: after a refusal NT must still read 999, even
        // where NT itself is the field refused.
        table->SetFieldValues(QStringLiteral("NT"), 999);
        const QString failure =
            failureOf([&] { table->SetFieldValues(QString::fromLatin1(c.field), c.value); });
        EXPECT_EQ(failure, c.failure);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(current(c.field), c.stored);
            table->Post();
            // Read from the store, since the check above sees just the pending record and would
            // pass even if Post wrote something else.
            EXPECT_EQ(storedByN(1).value_or(Record{})[table->FieldByName(QString::fromLatin1(c.field)).id],
                      c.stored);
        } else {
            EXPECT_EQ(current("NT"), 999) << "a refused value changes nothing";
            // Drops the 999 too, so that no refused row leaves anything behind for the next.
            table->Cancel();
        }
    }
}

// Typed text follows a stricter rule than SetFieldValues: "True" is refused here but gives 1
// there. Empty text blanks a number here but is refused there. The message also quotes the text as
// typed.
TEST_F(TableEditing, EditTextFollowsTheWholeNumberRule)
{
    const std::tuple<FieldId, QString, QVariant, QString> cases[] = {
        {FieldId::Ndo, QString(), QVariant(), {}},
        {FieldId::Ndo, QStringLiteral("12a"), {}, QStringLiteral("'12a' is not a valid integer value for field 'Дом'")},
        {FieldId::Nko, QStringLiteral("1 2"), {}, QStringLiteral("'1 2' is not a valid integer value for field 'Квартира'")},
        {FieldId::NT, QStringLiteral("True"), {}, QStringLiteral("'True' is not a valid integer value for field 'Телефон'")},
        {FieldId::NT, QStringLiteral("0x1F"), 31, {}},
        {FieldId::Nko, QStringLiteral("  -7"), -7, {}},
        {FieldId::FIO, QString(31, QLatin1Char('F')), QString(30, QLatin1Char('F')), {}},
        {FieldId::Ul, QString(), QVariant(), {}},
    };
    openWith(numbered(1));
    // One edit stays open for the whole table and nothing is posted. A refused text must therefore
    // leave the table editing, or the rows after it could not assign.
    table->Edit();
    for (const auto& [field, text, stored, failure] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(failureOf([&] { table->SetEditText(field, text); }), failure);
        if (failure.isEmpty()) {
            EXPECT_EQ((*table->CurrentRecord())[field], stored);
        }
    }
}

// "By name" means that the message starts with the table's own name, Table1.
TEST_F(TableEditing, AssigningOutsideEditingOrAnUnknownFieldIsRefusedByName)
{
    openWith(numbered(1));
    EXPECT_EQ(failureOf([&] { table->SetFieldValues(QStringLiteral("NT"), 5); }),
              QStringLiteral("Table1: Dataset not in edit or insert mode"));
    EXPECT_EQ(failureOf([&] { table->Post(); }), QStringLiteral("Table1: Dataset not in edit or insert mode"));
    // Editing has to start first, so that the refusal for being outside edit mode cannot stand in
    // for the one about the unknown field.
    table->Edit();
    EXPECT_EQ(failureOf([&] { table->SetFieldValues(QStringLiteral("Phone"), 5); }),
              QStringLiteral("Table1: Field 'Phone' not found"));
    // Reading an unknown field is refused with the same message as assigning to it, rather than
    // giving a blank value.
    EXPECT_EQ(failureOf([&] { table->FieldValues(QStringLiteral("Phone")); }),
              QStringLiteral("Table1: Field 'Phone' not found"));
}

TEST_F(TableEditing, TextFormsOfValues)
{
    // Ndo is blank and Nko is zero, to tell the two apart: a blank number shows as empty text, a
    // zero as "0".
    openWith({subscriber(1, QStringLiteral("ИВАНОВ"), -5, std::nullopt, 0, QString())});
    EXPECT_EQ(table->FieldText(FieldId::NT), QStringLiteral("-5"));
    EXPECT_EQ(table->FieldText(FieldId::Ndo), QString());
    EXPECT_EQ(table->FieldText(FieldId::Nko), QStringLiteral("0"));
    EXPECT_EQ(table->FieldText(FieldId::FIO), QStringLiteral("ИВАНОВ"));
    EXPECT_EQ(table->FieldText(FieldId::Ul), QString());
}

// ---- Which operations finish the pending change ------------------------------

TEST_F(TableEditing, OperationsThatFinishThePendingChangeStoreIt)
{
    // The operations take the table as an argument because each pass opens a new one. Some would
    // move nothing by themselves, such as going to the current record's own bookmark or setting
    // the order already in force, and they must store the change all the same.
    const std::vector<std::pair<const char*, std::function<void(Table&)>>> finishing = {
        {"First", [](Table& t) { t.First(); }},
        {"Last", [](Table& t) { t.Last(); }},
        {"Next", [](Table& t) { t.Next(); }},
        {"Prior", [](Table& t) { t.Prior(); }},
        {"MoveBy", [](Table& t) { t.MoveBy(2); }},
        {"SetCurrentRow", [](Table& t) { t.SetCurrentRow(0); }},
        {"Refresh", [](Table& t) { t.Refresh(); }},
        {"Insert", [](Table& t) { t.Insert(); }},
        {"FinishPendingEdit", [](Table& t) { t.FinishPendingEdit(); }},
        {"GotoBookmark", [](Table& t) { t.GotoBookmark(t.GetBookmark()); }},
        {"Locate", [](Table& t) { t.Locate(QStringLiteral("N"), 3, {}); }},
        {"IndexFieldNames, same value", [](Table& t) { t.SetIndexFieldNames(t.IndexFieldNames()); }},
        {"Filter", [](Table& t) { t.SetFilter(QStringLiteral("Ndo = 1")); }},
        {"Filtered", [](Table& t) { t.SetFiltered(false); }},
        {"MoveToApproximatePosition", [](Table& t) { t.MoveToApproximatePosition(0.0); }},
    };
    for (const auto& [name, operation] : finishing) {
        SCOPED_TRACE(name);
        openWith(numbered(3), 3);
        // Makes N = 2 current, with a record on either side, so that Prior and Next both have
        // somewhere to go.
        table->Next();
        table->Edit();
        table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("ИЗМЕНЁН"));
        operation(*table);
        EXPECT_EQ(storedByN(2).value()[FieldId::FIO], QStringLiteral("ИЗМЕНЁН"));
        // Insert stores the old change and then begins an insertion of its own, so it does not end
        // in Browse.
        if (std::string(name) != "Insert") {
            EXPECT_EQ(table->State(), TableState::Browse);
        }
        table.reset();
    }
}

TEST_F(TableEditing, OperationsThatDoNotFinishThePendingChangeLeaveItPending)
{
    // Reads, and calls with nothing to do: Open on an open table, Edit while already editing, and
    // a bookmark that holds no record. None of them may write the change, drop it or start the
    // edit afresh.
    const std::vector<std::pair<const char*, std::function<void(Table&)>>> leaving = {
        {"GetBookmark", [](Table& t) { t.GetBookmark(); }},
        {"RecordCount", [](Table& t) { t.RecordCount(); }},
        {"Eof", [](Table& t) { t.Eof(); }},
        {"FieldValues", [](Table& t) { t.FieldValues(QStringLiteral("FIO")); }},
        {"Open", [](Table& t) { t.Open(); }},
        {"Edit again", [](Table& t) { t.Edit(); }},
        {"GotoBookmark of none", [](Table& t) { t.GotoBookmark(std::nullopt); }},
    };
    for (const auto& [name, operation] : leaving) {
        SCOPED_TRACE(name);
        openWith(numbered(3));
        table->Next();
        table->Edit();
        table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("ИЗМЕНЁН"));
        operation(*table);
        EXPECT_EQ(table->State(), TableState::Edit);
        EXPECT_TRUE(table->Modified());
        EXPECT_EQ(current("FIO"), QStringLiteral("ИЗМЕНЁН"));
        // The view shows the new name while the store still holds the old one, which proves that
        // the change is pending and not written early.
        EXPECT_EQ(storedByN(2).value()[FieldId::FIO], QStringLiteral("АБОНЕНТ 002"));
        table.reset();
    }
}

TEST_F(TableEditing, ClosingDropsThePendingChangeUnwritten)
{
    openWith(numbered(3));
    table->Edit();
    table->SetFieldValues(QStringLiteral("NT"), QStringLiteral("77"));
    table->Close();
    // Numbered records have NT = 1000 + N, so 1001 is the value from before the edit.
    EXPECT_EQ(storedByN(1).value()[FieldId::NT], 1001);
    table->Open();
    table->Edit();  // the lock went with the closed connection
    EXPECT_EQ(table->State(), TableState::Edit);
}

TEST_F(TableEditing, AnUnchangedEditIsDroppedAndTheRecordReleased)
{
    openWith(numbered(3));
    table->Edit();
    // Nothing was assigned, so moving on has nothing to write; it must still end the edit and
    // release the record.
    table->Next();
    EXPECT_EQ(table->State(), TableState::Browse);
    EXPECT_EQ(currentN(), 2);
    table->Prior();
    table->Edit();  // would fail if the first edit still held the lock
    table->SetFieldValues(QStringLiteral("Ndo"), 9);
    table->Post();
    EXPECT_EQ(storedByN(1).value()[FieldId::Ndo], 9);
}

TEST_F(TableEditing, AnInsertionLeftUnchangedIsNeverStored)
{
    openWith(numbered(3));
    table->Next();
    table->Insert();
    EXPECT_EQ(table->State(), TableState::Insert);
    EXPECT_EQ(current("N"), QVariant());
    // Next first drops the blank insertion, which makes N = 2 current again, and then moves on
    // from there to N = 3.
    table->Next();
    EXPECT_EQ(table->State(), TableState::Browse);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(currentN(), 3) << "the record the insertion stood before, then the next";
}

// ---- Post -----------------------------------------------------------------------

TEST_F(TableEditing, APostRefusedForADuplicateNumberKeepsTheInsertionPendingUntilDeleted)
{
    openWith(numbered(3));
    table->Insert();
    table->SetFieldValues(QStringLiteral("N"), 2);
    table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("ДВОЙНИК"));
    // Kept for comparison: the operations below must fail with this very message, because each
    // tries the same post before doing its own work.
    const QString refusal = failureOf([&] { table->Post(); });
    ASSERT_FALSE(refusal.isEmpty());
    EXPECT_EQ(table->State(), TableState::Insert);
    EXPECT_EQ(current("FIO"), QStringLiteral("ДВОЙНИК"));
    for (auto op : std::vector<std::function<void()>>{[&] { table->First(); }, [&] { table->Refresh(); },
                                                      [&] { table->Next(); }, [&] { table->Insert(); },
                                                      [&] { table->FinishPendingEdit(); }}) {
        EXPECT_EQ(failureOf(op), refusal);
        EXPECT_EQ(table->State(), TableState::Insert);
    }
    // Delete is the way out here: it discards the insertion without trying to post it, so the
    // duplicate number no longer matters.
    table->Delete();
    EXPECT_EQ(table->State(), TableState::Browse);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(walk(), (std::vector<int>{1, 2, 3}));
}

TEST_F(TableEditing, APostRefusedForADuplicateNumberSucceedsOnceTheNumberIsChanged)
{
    openWith(numbered(3));
    table->Insert();
    table->SetFieldValues(QStringLiteral("N"), 3);
    EXPECT_FALSE(failureOf([&] { table->Post(); }).isEmpty());
    table->SetFieldValues(QStringLiteral("N"), 30);
    // No explicit Post: Refresh finishes the pending insertion itself, now that 30 is free, and
    // the new record stays current afterwards.
    table->Refresh();
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(currentN(), 30);
}

TEST_F(TableEditing, APostedRecordIsCurrentAtItsPlaceOnTheSameRow)
{
    std::vector<Record> tens;
    for (int n = 10; n <= 100; n += 10)
        tens.push_back(subscriber(n, QStringLiteral("АБОНЕНТ"), n, 1, 1, QStringLiteral("УЛИЦА")));
    openWith(tens, 5);
    table->SetCurrentRow(2);  // N = 30
    table->Edit();
    table->SetFieldValues(QStringLiteral("N"), 70);
    // The refusal leaves the edit open, so the next assignment corrects the same pending change
    // without another Edit.
    EXPECT_FALSE(failureOf([&] { table->Post(); }).isEmpty()) << "70 is taken";
    table->SetFieldValues(QStringLiteral("N"), 75);
    table->Post();
    EXPECT_EQ(currentN(), 75);
    EXPECT_EQ(table->CurrentRow(), 2);
    // The record moved from between 20 and 40 to between 70 and 80. The window was filled around
    // it so that it stays on row 2, with two records above it and two below.
    EXPECT_EQ(windowNs(), (std::vector<int>{60, 70, 75, 80, 90}));

    table->Last();
    table->Insert();
    table->SetFieldValues(QStringLiteral("N"), 5);
    table->Post();
    EXPECT_EQ(currentN(), 5);
    EXPECT_EQ(table->CurrentRow(), 0) << "no record before it";
    // With nothing before 5, row 0 is the highest it can stand, whatever row the insertion was on.
    // 30 is absent because that record became 75 above.
    EXPECT_EQ(windowNs(), (std::vector<int>{5, 10, 20, 40, 50}));
}

// An edit that leaves the keys of the view's order alone keeps the window's
// rows, the record on its row with what was stored; one that changes them
// places the record anew.
TEST_F(TableEditing, APostedEditKeepsTheWindowUnlessTheRecordMoves)
{
    std::vector<Record> tens;
    for (int n = 10; n <= 100; n += 10)
        tens.push_back(subscriber(n, QStringLiteral("АБОНЕНТ %1").arg(n), n, 1, 1, QStringLiteral("УЛИЦА")));
    openWith(tens, 5);
    table->SetCurrentRow(2);  // N = 30
    table->Edit();
    // Comment is not a key of the order in force, so the same five records must stay in the
    // window.
    table->SetFieldValues(QStringLiteral("Comment"), QStringLiteral("переехал"));
    table->Post();
    EXPECT_EQ(table->CurrentRow(), 2);
    EXPECT_EQ(windowNs(), (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(table->FieldValues(QStringLiteral("Comment")), QVariant(QStringLiteral("переехал")));

    table->SetIndexFieldNames(QStringLiteral("FIO"));
    table->Edit();
    // Compared as text, "АБОНЕНТ 100" falls between 10 and 20, which leaves "АБОНЕНТ 90" as the
    // name just before 95.
    table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("АБОНЕНТ 95"));
    table->Post();
    EXPECT_EQ(table->FieldValues(QStringLiteral("FIO")), QVariant(QStringLiteral("АБОНЕНТ 95")));
    const int row = table->CurrentRow();
    // An assertion that stops the test, since the next line reads row - 1 and needs a row above.
    ASSERT_GT(row, 0);
    EXPECT_EQ(table->WindowRow(row - 1)[FieldId::N], QVariant(90)) << "placed among the names anew";
}

// The rule against duplicate numbers does not extend to blank ones: both insertions leave N unset
// and both are stored, giving 1 + 2 = 3 records.
TEST_F(TableEditing, BlankNumbersMayBeStoredMoreThanOnce)
{
    openWith(numbered(1));
    for (int i = 0; i < 2; ++i) {
        table->Insert();
        table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("БЕЗ НОМЕРА"));
        table->Post();
    }
    EXPECT_EQ(table->RecordCount(), 3);
}

TEST_F(TableEditing, BoundViewsWriteTheirTextBeforePostAndTheirRefusalStopsIt)
{
    struct BoundBox : RecordingListener {
        Table* table = nullptr;
        // Null while the box has nothing to write. An empty string that is not null would still be
        // written, and would blank the number.
        QString text;
        void writePendingText() override
        {
            RecordingListener::writePendingText();
            if (!text.isNull())
                table->SetEditText(FieldId::Ndo, std::exchange(text, QString()));
        }
    } box;
    openWith(numbered(2));
    box.table = table.get();
    table->AddListener(&box);
    table->Edit();
    box.text = QStringLiteral("12a");
    // Next asks the box for its text before it posts or moves. The refusal passes out through
    // Next, which leaves the edit open and N = 1 current.
    EXPECT_EQ(failureOf([&] { table->Next(); }), QStringLiteral("'12a' is not a valid integer value for field 'Дом'"));
    EXPECT_EQ(table->State(), TableState::Edit);
    EXPECT_EQ(currentN(), 1);
    box.text = QStringLiteral("44");
    // Nothing was assigned through the table itself, so the text written by the box is enough to
    // make this a change worth storing.
    table->Next();
    EXPECT_EQ(storedByN(1).value()[FieldId::Ndo], 44);
    EXPECT_EQ(currentN(), 2);
}

// ---- Insert, Edit and Delete ------------------------------------------------

TEST_F(TableEditing, InsertPlacesTheNewRecordJustBeforeTheCurrentOne)
{
    // The window is exactly full. The insertion takes row 2, N = 3 and N = 4 shift down a row, and
    // N = 5 drops out of the window.
    openWith(numbered(5), 5);
    table->SetCurrentRow(2);
    table->Insert();
    EXPECT_EQ(table->CurrentRow(), 2);
    EXPECT_EQ(table->WindowRowCount(), 5);
    EXPECT_EQ(table->WindowRow(2)[FieldId::N], QVariant());
    EXPECT_EQ(table->WindowRow(3)[FieldId::N], 3);
    EXPECT_EQ(table->WindowRow(4)[FieldId::N], 4);
    // The new record is not stored yet, so there is nothing for a bookmark to refer to.
    EXPECT_FALSE(table->GetBookmark());
}

TEST_F(TableEditing, EditOnAnEmptyViewStartsAnInsertionStoredWithABlankNumber)
{
    openWith({});
    // With no record to edit, Edit begins an insertion instead. First then stores it like any
    // other changed insertion, with N left blank.
    table->Edit();
    EXPECT_EQ(table->State(), TableState::Insert);
    table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("ПЕРВЫЙ"));
    table->First();
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(current("FIO"), QStringLiteral("ПЕРВЫЙ"));
    EXPECT_EQ(current("N"), QVariant());
}

TEST_F(TableEditing, DeleteOnAnEmptyViewIsRefusedByName)
{
    openWith({});
    EXPECT_EQ(failureOf([&] { table->Delete(); }),
              QStringLiteral("Table1: Cannot perform this operation on an empty dataset"));
    EXPECT_EQ(table->State(), TableState::Browse);
}

TEST_F(TableEditing, DeleteDuringAnInsertionDropsOnlyTheNewRecord)
{
    // With none stored, dropping the insertion must leave an empty view; with two, both must
    // survive.
    for (int stored : {0, 2}) {
        SCOPED_TRACE(stored);
        openWith(numbered(stored));
        table->Insert();
        // Makes the insertion a changed one, which would be stored if Delete finished the pending
        // change first.
        table->SetFieldValues(QStringLiteral("N"), 50);
        table->Delete();
        EXPECT_EQ(table->State(), TableState::Browse);
        EXPECT_EQ(table->RecordCount(), stored);
        EXPECT_EQ(table->IsEmpty(), stored == 0);
        table.reset();
    }
}

TEST_F(TableEditing, DeleteMakesTheFollowingRecordCurrentOrAtTheEndThePreviousOne)
{
    openWith(numbered(3));
    table->Next();
    table->Edit();
    table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("ПРОПАДЁТ"));
    // Deleting during an edit discards the pending name together with the record, and the
    // following record, N = 3, becomes current.
    table->Delete();
    EXPECT_EQ(table->State(), TableState::Browse);
    EXPECT_EQ(currentN(), 3);
    EXPECT_FALSE(storedByN(2));
    table->Delete();
    // N = 3 was the last record and N = 2 is already gone, so the previous one is N = 1.
    EXPECT_EQ(currentN(), 1);
    table->Delete();
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->RecordCount(), 0);
}

TEST_F(TableEditing, AReadOnlyStoreRefusesChangesByName)
{
    // The empty store matters for Edit, which on an empty view would otherwise begin an insertion;
    // the read-only refusal has to cover that path too.
    for (int stored : {2, 0}) {
        SCOPED_TRACE(stored);
        temp = std::make_unique<TempStore>();
        temp->createWith(numbered(stored));
        table = std::make_unique<Table>(openStore);
        // The store is filled first and then opened read-only by handing the table a store
        // directly, in place of the one its opener would supply.
        table->OpenOn(std::make_unique<SqliteStore>(temp->path(), SqliteStore::Access::ReadOnly));
        for (auto op : std::vector<std::function<void()>>{[&] { table->Edit(); }, [&] { table->Insert(); }}) {
            EXPECT_EQ(failureOf(op), QStringLiteral("Table1: Cannot modify a read-only dataset"));
            EXPECT_EQ(table->State(), TableState::Browse);
        }
        // Delete on an empty view has a refusal of its own, so it is tried here just when there
        // are records.
        if (stored) {
            EXPECT_EQ(failureOf([&] { table->Delete(); }), QStringLiteral("Table1: Cannot modify a read-only dataset"));
        }
        EXPECT_EQ(table->RecordCount(), stored);
    }
}

// ---- Notifications -----------------------------------------------------------------

TEST_F(TableEditing, BoundViewsHearEachStepOfAnEdit)
{
    openWith(numbered(3));
    RecordingListener listener;
    table->AddListener(&listener);
    // The steps build on one another and must keep their order. An edit with nothing assigned
    // still sends "write", because a bound view may hold text the table has not seen. Assigning
    // one field names that field, while starting an edit reports the whole record. Next to a
    // neighbouring record sends "scrolled", and First sends "view".
    const std::vector<std::pair<std::function<void()>, QStringList>> steps = {
        {[&] { table->Edit(); }, {"state", "record:all"}},
        {[&] { table->Edit(); }, {}},
        {[&] { table->SetFieldValues(QStringLiteral("FIO"), QStringLiteral("X")); },
         {QStringLiteral("record:%1").arg(int(FieldId::FIO))}},
        {[&] { table->Post(); }, {"write", "state", "view"}},
        {[&] { table->Next(); }, {"scrolled"}},
        {[&] { table->Edit(); }, {"state", "record:all"}},
        {[&] { table->Next(); }, {"write", "state", "view", "scrolled"}},
        {[&] { table->Next(); }, {}},  // at the end: EOF, nothing moved
        {[&] { table->Insert(); }, {"state", "view"}},
        {[&] { table->Delete(); }, {"state", "view"}},
        {[&] { table->First(); }, {"view"}},
    };
    int i = 0;
    for (const auto& [step, expected] : steps) {
        // Cleared before each step, so that the comparison covers just the events of that step.
        listener.events.clear();
        step();
        EXPECT_EQ(listener.events, expected) << "step " << i++;
    }
    table->RemoveListener(&listener);
    listener.events.clear();
    // First left N = 1 current, so this is a real move that a listener still attached would have
    // heard.
    table->Last();
    EXPECT_TRUE(listener.events.isEmpty());
}

}  // namespace
}  // namespace tarvik::testing
