// How many SQL statements a lookup runs to position its window. Along the
// view's own order, two: the rows from the match's least key, the record
// found first, and the rows below that key. Through another index, one for
// the record found, then on each side of it at most one seek for each key
// of the order (the same keys with an id beyond, ..., the first key beyond),
// each started only when the seeks before it left the window short.
#include "TableTestSupport.h"

#include <sqlite3.h>

namespace tarvik::testing {
namespace {

// Counts the statements started on every SQLite connection opened while it
// lives (SQLite reports each start of a statement to a trace hook).
class StatementCounter {
public:
    StatementCounter()
    {
        counted_ = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
    }
    ~StatementCounter() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&traceConnection)); }
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    // The statements started while `action` ran.
    template <typename Action>
    int during(Action&& action)
    {
        const int before = counted_;
        action();
        return counted_ - before;
    }

private:
    static int traceConnection(sqlite3* db, char**, const void*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &countStatement, nullptr);
        return SQLITE_OK;
    }
    static int countStatement(unsigned, void*, void*, void*)
    {
        ++counted_;
        return 0;
    }
    static inline int counted_ = 0;
};

// One or two subscribers to a street, so that the rows around a record in
// address order lie on several streets.
std::vector<Record> manyStreets(int count)
{
    std::vector<Record> rows;
    for (int n = 1; n <= count; ++n) {
        const QString name = QStringLiteral("АБОНЕНТ %1").arg((n * 37) % count, 4, 10, QLatin1Char('0'));
        const QString street = QStringLiteral("УЛИЦА %1").arg(n / 2, 4, 10, QLatin1Char('0'));
        rows.push_back(subscriber(n, name, 10000 + (n * 53) % count, n % 3 + 1, 1, street));
    }
    return rows;
}

struct CountedLookup {
    const char* name;
    QString order;
    int atMost;  // statements
    QString fields;
    QVariant value;
    LocateOptions options;
};

void PrintTo(const CountedLookup& lookup, std::ostream* out)
{
    *out << lookup.name;
}

class LookupStatements : public TableFixture, public ::testing::WithParamInterface<CountedLookup> {};

TEST_P(LookupStatements, APositionedWindowTakesTwoStatementsAlongItsOwnOrder)
{
    const CountedLookup& c = GetParam();
    StatementCounter counter;
    openWith(manyStreets(400), 21);
    table->SetIndexFieldNames(c.order);
    table->First();
    bool found = false;
    const int statements = counter.during([&] { found = table->Locate(c.fields, c.value, c.options); });
    ASSERT_TRUE(found);
    EXPECT_EQ(table->WindowRowCount(), 21) << "the window is full";
    EXPECT_EQ(table->CurrentRow(), 10) << "the record found is centred";
    EXPECT_LE(statements, c.atMost);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LookupStatements,
    // Through another index: one, and on each side one seek for each of the
    // order's keys (two in the phone order, four in the address order).
    ::testing::Values(CountedLookup{"NameInNameOrder", "FIO", 2, "FIO", QStringLiteral("абонент 02"), {true, true}},
                      CountedLookup{"NameInPhoneOrder", "NT", 1 + 2 * 2, "FIO", QStringLiteral("абонент 02"),
                                    {true, true}},
                      CountedLookup{"NameInAddressOrder", "Ul;Ndo;Nko", 1 + 2 * 4, "FIO", QStringLiteral("абонент 02"),
                                    {true, true}},
                      CountedLookup{"PhoneInPhoneOrder", "NT", 2, "NT", 10200, {}},
                      CountedLookup{"StreetInAddressOrder", "Ul;Ndo;Nko", 2, "Ul", QStringLiteral("улица 01"),
                                    {true, true}},
                      CountedLookup{"NumberInPrimaryOrder", "N", 2, "N", 200, {}}),
    [](const ::testing::TestParamInfo<CountedLookup>& lookup) { return std::string(lookup.param.name); });

}  // namespace
}  // namespace tarvik::testing
