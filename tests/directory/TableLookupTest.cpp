// Orders, Locate and filters of the view.
#include "TableTestSupport.h"
#include "store/open/OpenStore.h"

#include <functional>

namespace tarvik::testing {
namespace {

// Six subscribers whose orders all differ:
//   name    АПТЕКА(4) БАНК(6) ИВАНОВ(1) иванова(5) петров(2) Сидоров(3)
//   phone   12(2) 12(4) 100(5) 123(1) 200(6) 555(3)
//   address АБАЯ(4) ЗЕЛЁНАЯ(5) ЛЕНИНА 1(3) ЛЕНИНА 5(1) МИРА 2(6) МИРА 7(2)
std::vector<Record> town()
{
    // The arguments are N, FIO, NT, Ndo, Nko and Ul, in that order. Records 2 and 4 share phone 12
    // on purpose: phone order meets 2 first, while name and address order meet 4 first, so a
    // lookup for 12 shows which path was taken. The expected lists throughout these tests are
    // worked out from these values, so a change here means working them out again.
    return {
        subscriber(1, QStringLiteral("ИВАНОВ И.И."), 123, 5, 1, QStringLiteral("ЛЕНИНА")),
        subscriber(2, QStringLiteral("петров п.п."), 12, 7, 2, QStringLiteral("МИРА")),
        subscriber(3, QStringLiteral("Сидоров С.С."), 555, 1, 3, QStringLiteral("ЛЕНИНА")),
        subscriber(4, QStringLiteral("АПТЕКА"), 12, 3, 0, QStringLiteral("АБАЯ")),
        subscriber(5, QStringLiteral("иванова А.А."), 100, 9, 9, QStringLiteral("ЗЕЛЁНАЯ")),
        subscriber(6, QStringLiteral("БАНК"), 200, 2, 0, QStringLiteral("МИРА")),
    };
}

using TableOrders = TableFixture;

TEST_F(TableOrders, EachOrderNamedByItsIndexFieldsGivesItsView)
{
    struct Case {
        QString fields;
        Order order;
        std::vector<int> view;
    };
    // An order is chosen by the leading fields of an index, and letter case in the field names
    // does not count: `ul` and `ul;ndo` both select the address order and give the same walk as
    // the full list.
    const Case cases[] = {
        {QStringLiteral("FIO"), Order::Name, {4, 6, 1, 5, 2, 3}},
        {QStringLiteral("NT"), Order::Phone, {2, 4, 5, 1, 6, 3}},
        {QStringLiteral("Ul;Ndo;Nko"), Order::Address, {4, 5, 3, 1, 6, 2}},
        {QStringLiteral("ul"), Order::Address, {4, 5, 3, 1, 6, 2}},
        {QStringLiteral("ul;ndo"), Order::Address, {4, 5, 3, 1, 6, 2}},
        {QStringLiteral(""), Order::Primary, {1, 2, 3, 4, 5, 6}},
        {QStringLiteral("n"), Order::Primary, {1, 2, 3, 4, 5, 6}},
    };
    // The table is opened once for all cases, so each case after the first also tests switching
    // away from the order the previous one left.
    openWith(town());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.toStdString());
        table->SetIndexFieldNames(c.fields);
        // The field names read back exactly as they were set. A short `ul` is not completed to the
        // full list of index fields, although it selects the same order.
        EXPECT_EQ(table->IndexFieldNames(), c.fields);
        EXPECT_EQ(table->CurrentOrder(), c.order);
        EXPECT_EQ(walk(), c.view);
    }
}

TEST_F(TableOrders, FieldsWithoutAnIndexAreRefusedAndTheOrderStays)
{
    openWith(town());
    table->SetIndexFieldNames(QStringLiteral("FIO"));
    // Leaves the first record, so that a refused change which reset the position would show up in
    // the check of N at the end.
    table->Next();  // from ИВАНОВ(1) to иванова(5)
    // Each list fails for its own reason: Ndo is in the address index but does not lead it, Nko;Ul
    // has the fields in the wrong sequence, FIO;NT spans two indexes, and Phone is no field at
    // all. The last one still gets the message about a missing index, not the one about an unknown
    // field that Locate and SetFilter give.
    for (const QString& fields : {QStringLiteral("Ndo"), QStringLiteral("Nko;Ul"), QStringLiteral("FIO;NT"),
                                  QStringLiteral("Phone")}) {
        EXPECT_EQ(failureOf([&] { table->SetIndexFieldNames(fields); }),
                  QStringLiteral("Table1: No index for fields '%1'").arg(fields));
    }
    EXPECT_EQ(table->IndexFieldNames(), QStringLiteral("FIO"));
    EXPECT_EQ(table->CurrentOrder(), Order::Name);
    EXPECT_EQ(currentN(), 5);
}

TEST_F(TableOrders, TheCurrentRecordStaysCurrentOnItsRowWhenTheOrderChanges)
{
    // Seven rows give a window with a true middle: row 3, with three rows on either side.
    openWith(varied(60), 7);
    RecordingListener listener;
    table->AddListener(&listener);
    // The second table opens the same store and serves as the reference: it walks the order record
    // by record, so the window of the first table is compared with something computed
    // independently of it.
    Table walker(openStore, QStringLiteral("Table2"));
    walker.SetDatabasePath(temp->path());
    walker.Open();
    for (const QString& fields : {QStringLiteral("FIO"), QStringLiteral("NT"), QStringLiteral("Ul;Ndo;Nko")}) {
        SCOPED_TRACE(fields.toStdString());
        // A record in the middle of the new order, found by another cursor,
        // shown in the primary order on the row the lookup centres it on.
        walker.SetIndexFieldNames(fields);
        walker.First();
        // Thirty steps from the first of 60 records leave enough neighbours on both sides in the
        // new order, so the window need not shift at an end of the view.
        walker.MoveBy(30);
        const std::optional<Bookmark> middle = walker.GetBookmark();
        table->SetIndexFieldNames(QStringLiteral("N"));
        table->GotoBookmark(middle);
        // This holds only if the record also has three neighbours on each side in primary order.
        // If other test data put it near an end there, the row would differ and the rest of the
        // pass would prove nothing, hence the assert.
        ASSERT_EQ(table->CurrentRow(), 3);

        // Drops what the return to primary order and the jump to the bookmark reported, so that
        // only the change of order is counted below.
        listener.events.clear();
        table->SetIndexFieldNames(fields);
        EXPECT_EQ(table->GetBookmark(), middle);
        EXPECT_EQ(table->CurrentRow(), 3);
        EXPECT_EQ(table->WindowRowCount(), 7);
        // One notification for the whole change: a bound view redraws once and is not told of a
        // scroll as well.
        EXPECT_EQ(listener.events, QStringList{"view"});
        for (int row = 0; row < 7; ++row) {
            // The walker still stands on the middle record. It goes back three to match row 0 and
            // then one forward per row, so it meets the current record again at row 3.
            walker.MoveBy(row == 0 ? -3 : 1);
            EXPECT_EQ(table->WindowRow(row), *walker.CurrentRecord()) << "row " << row;
        }
    }
}

TEST_F(TableOrders, SettingTheCurrentValueMovesNothingAndEmptyReadsBackEmpty)
{
    openWith(town(), 3);
    table->SetCurrentRow(2);
    RecordingListener listener;
    table->AddListener(&listener);
    // The table opens in primary order, which N also names. Nothing changes, so listeners must
    // hear nothing and the current record stays on its row.
    table->SetIndexFieldNames(QStringLiteral("N"));
    EXPECT_TRUE(listener.events.isEmpty());
    table->SetIndexFieldNames(QString());
    EXPECT_EQ(table->IndexFieldNames(), QString());
    EXPECT_EQ(table->CurrentOrder(), Order::Primary);
    EXPECT_EQ(currentN(), 3);
    EXPECT_EQ(table->CurrentRow(), 2);
}

// ---- Locate ---------------------------------------------------------------------------

struct Lookup {
    const char* what;
    QString order;  // IndexFieldNames before the lookup
    QString fields;
    // One value for a single field; for several fields a QVariantList with one value per field, in
    // the sequence of `fields`.
    QVariant value;
    LocateOptions options;
    int found;        // N of the record found; 0: none
    QString failure;  // the message when the lookup fails
};

// The first flag ignores letter case, the second accepts a value that is only the beginning of the
// field. So kCase means that case does not count: with it `банк` finds БАНК, but `бан` finds
// nothing because the whole name must match.
const LocateOptions kNone{};
const LocateOptions kPartial{false, true};
const LocateOptions kCase{true, false};
const LocateOptions kBoth{true, true};

// TableFixture derives from the plain Test class, so the parameter comes in through the separate
// interface instead of TestWithParam.
class TableLocate : public TableFixture, public ::testing::WithParamInterface<Lookup> {};

TEST_P(TableLocate, FindsTheRecordItsAccessPathGives)
{
    const Lookup& c = GetParam();
    openWith(town(), 3);
    table->SetIndexFieldNames(c.order);
    // Puts the table at its end with Eof set. A successful lookup has to clear Eof, while a miss
    // or a failure has to leave it, so both outcomes can be told apart from doing nothing.
    table->Last();
    const std::vector<int> windowBefore = windowNs();
    const int currentBefore = currentN();
    bool result = false;
    // `result` keeps its initial false when the lookup throws, so a case that fails is written
    // with found 0 and goes through the same checks as a plain miss.
    const QString failure = failureOf([&] { result = table->Locate(c.fields, c.value, c.options); });
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(result, c.found != 0);
    EXPECT_EQ(table->IndexFieldNames(), c.order) << "Locate never changes the order";
    if (c.found) {
        EXPECT_EQ(currentN(), c.found);
        // Holds even when the record found was already current. In the house and street case the
        // order is N, Last() stands on record 6 and the lookup finds 6 again, yet Eof must be
        // cleared.
        EXPECT_FALSE(table->Eof());
    } else {
        EXPECT_EQ(currentN(), currentBefore) << "the current record stays";
        EXPECT_EQ(windowNs(), windowBefore);
        EXPECT_TRUE(table->Eof());
    }
}

// The path decides both the record and the error. For phone 12 the phone order gives 2, but a scan
// in address or name order meets 4 first. For `12a` the phone order complains about the field's
// value, and the other paths about the text not being an integer. Partial matching does not apply
// to numbers, so 1 does not find 123. With case counting, `иван` skips ИВАНОВ and finds 5. Numeric
// text is read as a number: `0005` finds 5 and `$6` finds 6.
INSTANTIATE_TEST_SUITE_P(
    Paths, TableLocate,
    ::testing::Values(
        // Name search: path a in name order, else b through iName, first in name order.
        Lookup{"name, name order", "FIO", "FIO", QStringLiteral("иван"), kBoth, 1, {}},
        Lookup{"name, phone order", "NT", "FIO", QStringLiteral("иван"), kBoth, 1, {}},
        Lookup{"name, primary order", "N", "FIO", QStringLiteral("ИВАНОВА"), kBoth, 5, {}},
        Lookup{"name, address order", "Ul;Ndo;Nko", "fio", QStringLiteral("сИд"), kBoth, 3, {}},
        Lookup{"name, none", "NT", "FIO", QStringLiteral("Я"), kBoth, 0, {}},
        // Phone search: a in phone order, else a scan in the current order.
        Lookup{"phone, phone order", "NT", "NT", QStringLiteral("12"), kNone, 2, {}},
        Lookup{"phone, address order", "Ul;Ndo;Nko", "NT", QStringLiteral("12"), kNone, 4, {}},
        Lookup{"phone, name order", "FIO", "NT", QStringLiteral("12"), kNone, 4, {}},
        Lookup{"phone partial is whole", "", "NT", QStringLiteral("12"), kPartial, 2, {}},
        Lookup{"phone partial, no 1 for 123", "", "NT", QStringLiteral("1"), kPartial, 0, {}},
        Lookup{"phone, integer key", "", "NT", 555, kNone, 3, {}},
        Lookup{"phone letter, phone order", "NT", "NT", QStringLiteral("12a"), kNone, 0,
               QStringLiteral("Invalid value for field 'Телефон'")},
        Lookup{"phone letter, primary order", "", "NT", QStringLiteral("12a"), kPartial, 0,
               QStringLiteral("'12a' is not a valid integer value")},
        Lookup{"eleven digits, phone order", "NT", "NT", QStringLiteral("12345678901"), kNone, 0,
               QStringLiteral("Invalid value for field 'Телефон'")},
        Lookup{"eleven digits, name order", "FIO", "NT", QStringLiteral("12345678901"), kNone, 0,
               QStringLiteral("'12345678901' is not a valid integer value")},
        Lookup{"phone True, phone order", "NT", "NT", QStringLiteral("True"), kNone, 0, {}},
        // Case options decide between the paths.
        Lookup{"exact name, case counts: scan", "N", "FIO", QStringLiteral("ИВАНОВ И.И."), kNone, 1, {}},
        Lookup{"exact name in other case, case counts", "N", "FIO", QStringLiteral("иванов и.и."), kNone, 0, {}},
        Lookup{"name order, case counts: scan", "FIO", "FIO", QStringLiteral("иван"), kPartial, 5, {}},
        Lookup{"whole name, letter case ignored", "NT", "FIO", QStringLiteral("банк"), kCase, 6, {}},
        Lookup{"whole name is not a prefix", "NT", "FIO", QStringLiteral("бан"), kCase, 0, {}},
        Lookup{"number through the primary index", "FIO", "N", QStringLiteral("0005"), kNone, 5, {}},
        Lookup{"number, case option: scan", "FIO", "N", QStringLiteral("$6"), kCase, 6, {}},
        // Several key fields.
        Lookup{"street and house", "N", "Ul;Ndo", QVariantList{QStringLiteral("ленина"), 5}, kCase, 1, {}},
        Lookup{"street and house, address order", "Ul;Ndo;Nko", "Ul;Ndo",
               QVariantList{QStringLiteral("ЛЕНИНА"), QStringLiteral("1")}, kCase, 3, {}},
        Lookup{"house and street: scan", "N", "Ndo;Ul", QVariantList{2, QStringLiteral("МИ")}, kPartial, 6, {}},
        Lookup{"unknown field", "N", "FIO;Phone", QVariantList{1, 2}, kNone, 0,
               QStringLiteral("Table1: Field 'Phone' not found")}),
    [](const ::testing::TestParamInfo<Lookup>& instance) { return std::to_string(instance.index); });

using TableLocateWindow = TableFixture;

TEST_F(TableLocateWindow, TheRecordFoundIsShownCentred)
{
    openWith(numbered(30), 5);
    struct Case {
        int n, row;
        int firstShown;
    };
    // The record goes to the middle row unless an end of the view is too near, because no row is
    // left blank. With five rows, 15 stands on row 2 below 13 and 14; 2 has one record before it,
    // so row 1; 30 is the last, so row 4 with 26 on top. 29 then takes row 3 of that same range.
    for (const Case& c : {Case{15, 2, 13}, Case{2, 1, 1}, Case{30, 4, 26}, Case{29, 3, 26}}) {
        ASSERT_TRUE(table->Locate(QStringLiteral("N"), c.n, {}));
        EXPECT_EQ(currentN(), c.n);
        EXPECT_EQ(table->CurrentRow(), c.row);
        EXPECT_EQ(windowNs().front(), c.firstShown);
    }
}

TEST_F(TableLocateWindow, ANameKeyCountsWithItsFirstThirtyCharacters)
{
    const QString thirty = QStringLiteral("ОБЩЕСТВО С ОГРАНИЧЕННОЙ ОТВЕТС");
    // The key below adds ten characters to this name. Were the name not exactly 30 long, a match
    // would say nothing about where the key is cut.
    ASSERT_EQ(thirty.size(), 30);
    std::vector<Record> rows = town();
    rows.push_back(subscriber(7, thirty, 700, 1, 1, QStringLiteral("МИРА")));
    openWith(rows);
    for (const QString& order : {QStringLiteral("N"), QStringLiteral("FIO")}) {
        table->SetIndexFieldNames(order);
        // The previous pass ends on record 7. Starting from the first record, which is 1 by number
        // and 4 by name, makes the check of N prove that the lookup moved.
        table->First();
        // The uncut key has 40 characters and could not be the beginning of a 30-character name,
        // so the match depends on the cut. Both orders are tried because a name search takes a
        // different path in each.
        EXPECT_TRUE(table->Locate(QStringLiteral("FIO"), thirty + QStringLiteral("ТВЕННОСТЬЮ"), kBoth));
        EXPECT_EQ(currentN(), 7);
    }
}

TEST_F(TableLocateWindow, ALookupFindsOnlyRecordsTheFilterShows)
{
    openWith(town());
    // Leaves records 2 and 6. The two names beginning with ИВАН live on other streets, so that
    // search must miss in every order tried.
    table->SetFilter(QStringLiteral("Ul = 'МИРА'"));
    table->SetFiltered(true);
    for (const QString& order : {QStringLiteral("NT"), QStringLiteral("N"), QStringLiteral("FIO")}) {
        SCOPED_TRACE(order.toStdString());
        table->SetIndexFieldNames(order);
        EXPECT_TRUE(table->Locate(QStringLiteral("NT"), QStringLiteral("12"), {}));
        EXPECT_EQ(currentN(), 2) << "4 has the number too, but not the street";
        EXPECT_FALSE(table->Locate(QStringLiteral("FIO"), QStringLiteral("ИВАН"), kBoth));
        EXPECT_TRUE(table->Locate(QStringLiteral("FIO"), QStringLiteral("бан"), kBoth));
        EXPECT_EQ(currentN(), 6);
    }
    // The kept access path follows the filter when it changes.
    table->SetFilter(QStringLiteral("Ul = 'ЛЕНИНА'"));
    // The view now holds 1 and 3, so the two results swap: ИВАН finds 1, and БАНК, found a moment
    // ago, is out of view.
    EXPECT_TRUE(table->Locate(QStringLiteral("FIO"), QStringLiteral("ИВАН"), kBoth));
    EXPECT_FALSE(table->Locate(QStringLiteral("FIO"), QStringLiteral("бан"), kBoth));
    // Switching the filter off must reach the lookup as well: the search that has just missed
    // finds record 6 again, with text, options and order unchanged.
    table->SetFiltered(false);
    EXPECT_TRUE(table->Locate(QStringLiteral("FIO"), QStringLiteral("бан"), kBoth));
}

// ---- Filters ---------------------------------------------------------------------------

using TableFilters = TableFixture;

TEST_F(TableFilters, SwitchingTheFilterAlwaysMakesTheFirstRecordOfTheViewCurrent)
{
    openWith(town(), 3);
    table->SetIndexFieldNames(QStringLiteral("NT"));
    struct Step {
        const char* what;
        std::function<void(Table&)> action;
        // N of the record expected to be current after the step; 0 stands for an empty view.
        int first;
        std::vector<int> view;
    };
    // The steps build on each other and must keep their sequence. The text survives switching off,
    // so the later `on` shows 1 and 3 again without setting it anew. Repeating a setting that
    // already holds still returns to the first record. In phone order 1 (123) comes before 3
    // (555).
    const Step steps[] = {
        {"on with no text", [](Table& t) { t.SetFiltered(true); }, 2, {2, 4, 5, 1, 6, 3}},
        {"on again", [](Table& t) { t.SetFiltered(true); }, 2, {2, 4, 5, 1, 6, 3}},
        {"a text while on", [](Table& t) { t.SetFilter(QStringLiteral("Ul = 'Л*'")); }, 1, {1, 3}},
        {"off", [](Table& t) { t.SetFiltered(false); }, 2, {2, 4, 5, 1, 6, 3}},
        {"on", [](Table& t) { t.SetFiltered(true); }, 1, {1, 3}},
        {"the same text while on", [](Table& t) { t.SetFilter(QStringLiteral("Ul = 'Л*'")); }, 1, {1, 3}},
        {"no record passes", [](Table& t) { t.SetFilter(QStringLiteral("Ndo = 0012")); }, 0, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Moves off the first record before each step, so that a step which left the position
        // alone would be noticed.
        table->Last();
        s.action(*table);
        if (s.first) {
            EXPECT_EQ(currentN(), s.first);
            EXPECT_FALSE(table->Eof());
        } else {
            EXPECT_TRUE(table->IsEmpty());
            EXPECT_TRUE(table->Eof());
            EXPECT_EQ(failureOf([&] { table->Delete(); }),
                      QStringLiteral("Table1: Cannot perform this operation on an empty dataset"));
        }
        // Comes last because the walk itself moves the current record and ends at Eof, which would
        // spoil the checks above.
        EXPECT_EQ(walk(), s.view);
    }
}

TEST_F(TableFilters, AFilterTextSetWhileOffLeavesTheViewAlone)
{
    openWith(town());
    table->Last();
    table->SetFilter(QStringLiteral("Ndo = 1"));
    // Still the last record: a text set while the filter is off neither narrows the view nor moves
    // to its start. It takes effect on switching on, when only record 3, with house 1, passes.
    EXPECT_EQ(currentN(), 6);
    EXPECT_EQ(table->Filter(), QStringLiteral("Ndo = 1"));
    table->SetFiltered(true);
    EXPECT_EQ(walk(), std::vector<int>{3});
}

TEST_F(TableFilters, ABadTextKeepsThePreviousGoodOne)
{
    openWith(town());
    table->SetFilter(QStringLiteral("FIO = 'БАНК'"));
    // Switching on and off again puts the good text to use once before the bad ones arrive, so
    // what must survive is a filter that has really been applied.
    table->SetFiltered(true);
    table->SetFiltered(false);
    // The text is checked when it is set, even with the filter off, so the caller gets the error
    // here and not later on switching on.
    EXPECT_EQ(failureOf([&] { table->SetFilter(QStringLiteral("FIO = 'x")); }),
              QStringLiteral("Unterminated string constant"));
    EXPECT_EQ(failureOf([&] { table->SetFilter(QStringLiteral("Phone = 1")); }),
              QStringLiteral("Table1: Field 'Phone' not found"));
    EXPECT_EQ(table->Filter(), QStringLiteral("FIO = 'БАНК'"));
    EXPECT_FALSE(table->Filtered());
    EXPECT_EQ(walk(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Shows that the kept text still works and is not merely reported: the view narrows to БАНК,
    // record 6.
    table->SetFiltered(true);
    EXPECT_EQ(walk(), std::vector<int>{6});
}

TEST_F(TableFilters, ARecordPostedOutOfTheViewHandsTheCurrencyToItsNeighbour)
{
    struct Case {
        const char* filter;
        int edited;
        int expected;  // 0: the view is left empty
    };
    // The street is changed to ЛЕНИНА, so the posted record drops out of the filter. The following
    // record becomes current if there is one (2 gives way to 6), otherwise the one before (6 gives
    // way to 2). Record 4 is alone on its street, so nothing is left.
    for (const Case& c : {Case{"Ul = 'М*'", 2, 6}, Case{"Ul = 'М*'", 6, 2}, Case{"Ul = 'АБАЯ'", 4, 0}}) {
        SCOPED_TRACE(c.edited);
        // Every case needs fresh data, since the post of the previous one has moved a record to
        // another street.
        openWith(town());
        table->SetFilter(QString::fromUtf8(c.filter));
        table->SetFiltered(true);
        ASSERT_TRUE(table->Locate(QStringLiteral("N"), c.edited, {}));
        table->Edit();
        table->SetFieldValues(QStringLiteral("Ul"), QStringLiteral("ЛЕНИНА"));
        table->Post();
        // Read through a second connection, so it proves that the change reached the store
        // although the table no longer shows the record.
        EXPECT_EQ(storedByN(c.edited).value()[FieldId::Ul], QStringLiteral("ЛЕНИНА"));
        if (c.expected) {
            EXPECT_EQ(currentN(), c.expected);
        } else {
            EXPECT_TRUE(table->IsEmpty());
            EXPECT_TRUE(table->Eof());
        }
        table.reset();
    }
}

}  // namespace
}  // namespace tarvik::testing
