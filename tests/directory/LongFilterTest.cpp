// Filters of very many terms: whatever the language accepts runs, however
// long, and selects what a short filter of the same meaning selects.
#include "TableTestSupport.h"

namespace tarvik::testing {
namespace {

// Takes the terms in turn until count is reached: two terms a, b and a count of 3 give "a and b
// and a". The list must not be empty when count is positive, since its size is the divisor.
QString repeated(const QStringList& terms, int count)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all << terms[i % terms.size()];
    return all.join(QStringLiteral(" and "));
}

class LongFilter : public TableFixture {};

TEST_F(LongFilter, ThousandsOfTermsRunInEveryOrder)
{
    openWith(numbered(30), 5);
    // Each name prefix of 'АБОНЕНТ 012' and of shorter ones, with numbers.
    QStringList prefixes;
    // The full name has 11 characters. Length 10 still lets 10 to 19 through; length 11 leaves 12
    // alone.
    for (int length = 1; length <= 11; ++length)
        prefixes << QStringLiteral("FIO='%1*'").arg(QStringLiteral("АБОНЕНТ 012").left(length));
    QStringList integers;
    // One record has one Ndo, so joining different values with "and" selects nothing.
    for (int i = 0; i < 1000; ++i)
        integers << QStringLiteral("Ndo=%1").arg(i);
    const struct {
        const char* name;
        QString text;
        std::vector<int> view;
    } cases[] = {
        {"334 name prefixes", repeated({QStringLiteral("FIO='АБОНЕНТ 01*'")}, 334), {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"1000 equal integer comparisons", repeated({QStringLiteral("Ndo=3")}, 1000), {3}},
        {"1000 different integer comparisons", integers.join(QStringLiteral(" and ")), {}},
        {"10000 terms of prefixes, numbers and groups",
         repeated(prefixes + QStringList{QStringLiteral("(Nko=1 and NT=1012)"), QStringLiteral("Ul='УЛИЦА'")}, 10000),
         {12}},
        {"10000 prefixes that contradict", repeated({QStringLiteral("FIO='АБОНЕНТ 01*'"), QStringLiteral("FIO='АБОНЕНТ 02*'")}, 10000), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetFiltered(false);
        table->SetFilter(c.text);
        table->SetFiltered(true);
        for (const char* order : {"N", "FIO", "NT", "Ul;Ndo;Nko"}) {
            table->SetIndexFieldNames(QLatin1String(order));
            std::vector<int> seen = walk();
            // The walk follows the order under test, while the expected numbers are listed
            // ascending.
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, c.view) << order;
        }
        // Each name in the table begins with this text, so the lookup must succeed exactly when
        // the filter leaves a record.
        EXPECT_EQ(table->Locate(QStringLiteral("FIO"), QStringLiteral("АБОНЕНТ"), {true, true}), !c.view.empty());
        table->Last();
        EXPECT_EQ(table->IsEmpty(), c.view.empty());
        // No position is checked here: the jump just has to run with a filter this long.
        table->MoveToApproximatePosition(0.5);
    }
}

}  // namespace
}  // namespace tarvik::testing
