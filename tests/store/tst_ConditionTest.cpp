// Case folding and the in-memory test of conditions.
#include "store/Condition.h"
#include "store/TextFold.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvik {
namespace {

using namespace storetest;

// Runs case folding over a table of texts and expected results, then puts conditions to records
// held in memory, with no store opened. The condition tests work at two levels. One compares the
// answer of test() with a stated one for a single record; the other reduces long conditions with
// essential() and checks both the reduced form and that it answers as the full one does.
TEST(TextFold, FoldsLatinAndCyrillicCapitalsOneUnitForOne)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("ИВАНОВ И.И."), QStringLiteral("иванов и.и.")},
        {QStringLiteral("ЁЛКА Ёж"), QStringLiteral("ёлка ёж")},
        {QStringLiteral("O'Brien 100%"), QStringLiteral("o'brien 100%")},
        {QStringLiteral("ÀÉÎ"), QStringLiteral("àéî")},
        {QStringLiteral("ЎЇЄЂ"), QStringLiteral("ўїєђ")},
        {QStringLiteral("ΑΒΓ"), QStringLiteral("ΑΒΓ")},  // Greek is left alone
        {QStringLiteral("12 - *"), QStringLiteral("12 - *")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        const QString folded = foldCase(c.in);
        EXPECT_EQ(folded, c.out) << c.in.toStdString();
        // Length is checked apart from content because folding replaces one UTF-16 unit by one: a
        // position in the folded text is then the same position in the original.
        EXPECT_EQ(folded.size(), c.in.size()) << c.in.toStdString();
    }
}

TEST(TextFold, KeepsTextOutsideTheBasicPlaneWhole)
{
    // U+1F600 lies above U+FFFF and takes two UTF-16 units, so this text has four: 1 + 2 + 1. The
    // letters on both sides must fold while the pair between them stays as it is.
    const QString text = QStringLiteral("A") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("Б");
    const QString folded = foldCase(text);
    EXPECT_EQ(folded.size(), text.size());
    EXPECT_EQ(folded, QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("б"));
}

TEST(Condition, TestsEachKindOfComparison)
{
    // The blank Ndo and the stored zero in Nko sit in one record so that the table can tell them
    // apart: a search for 0 must match the zero and not the blank.
    const Record record = TempStore::row(5, QStringLiteral("O'Brien Ё"), -12, std::nullopt, 0, QString());
    // A trailing true makes a text comparison ignore letter case: "o'b" misses "O'Brien Ё" without
    // it and matches with it. A prefix longer than the stored text fails, whatever the text begins
    // with.
    const struct {
        Condition condition;
        bool passes;
    } cases[] = {
        {numberEquals(FieldId::N, 5), true},
        {numberEquals(FieldId::N, 6), false},
        {numberEquals(FieldId::NT, -12), true},
        {numberEquals(FieldId::Nko, 0), true},
        {numberEquals(FieldId::Ndo, 0), false},  // blank matches no number
        {textPrefix(FieldId::FIO, QStringLiteral("O'B")), true},
        {textPrefix(FieldId::FIO, QStringLiteral("o'b")), false},
        {textPrefix(FieldId::FIO, QStringLiteral("o'b"), true), true},
        {textPrefix(FieldId::FIO, QStringLiteral("O'Brien ё"), true), true},
        {textPrefix(FieldId::FIO, QStringLiteral("O'Brien ё")), false},
        {textPrefix(FieldId::FIO, QStringLiteral("O'Brien Ё and more")), false},
        {textEquals(FieldId::FIO, QStringLiteral("O'Brien Ё")), true},
        {textEquals(FieldId::FIO, QStringLiteral("O'Brien")), false},
        {textEquals(FieldId::FIO, QStringLiteral("o'brien ё"), true), true},
        {textEquals(FieldId::FIO, QString()), false},        // empty constant: blank only
        {textEquals(FieldId::Ul, QString()), true},
        {textEquals(FieldId::Ul, QString(), true), true},
        {textPrefix(FieldId::Ul, QStringLiteral("Л")), false},  // blank matches no text
        {textPrefix(FieldId::Ul, QString()), true},             // every text begins with ""
        {Condition{}, true},
        {Condition::all({numberEquals(FieldId::N, 5), textPrefix(FieldId::FIO, QStringLiteral("O"))}), true},
        {Condition::all({numberEquals(FieldId::N, 5), Condition::all({numberEquals(FieldId::NT, 1)})}), false},
    };
    int index = 0;
    for (const auto& c : cases)
        EXPECT_EQ(c.condition.test(record), c.passes) << "case " << index++;
}

// However many terms a condition joins, what decides it is a few: the
// others are implied, or two of them already contradict.
TEST(Condition, KeepsOnlyTheComparisonsThatDecideIt)
{
    // Calls term with 0 to count - 1 and joins the results in that order, so a case can depend on
    // which term comes first.
    const auto many = [](int count, const std::function<Condition(int)>& term) {
        std::vector<Condition> terms;
        for (int i = 0; i < count; ++i)
            terms.push_back(term(i));
        return Condition::all(std::move(terms));
    };
    // The expected forms list the surviving comparisons in the order they first appear. For the
    // numbers 0 to 999 on one field, 0 and 1 already exclude each other, so the other 998 go. In
    // the last case the prefix "А" falls to the longer "аб" under the same case rule, and the
    // empty prefix goes too, but "АБ" with exact case stays beside "аб".
    const struct {
        const char* name;
        Condition condition;
        Condition essential;
    } cases[] = {
        {"one number ten thousand times", many(10000, [](int) { return numberEquals(FieldId::Ndo, 3); }),
         Condition::all({numberEquals(FieldId::Ndo, 3)})},
        {"different numbers contradict", many(1000, [](int i) { return numberEquals(FieldId::NT, i); }),
         Condition::all({numberEquals(FieldId::NT, 0), numberEquals(FieldId::NT, 1)})},
        {"shorter prefixes are implied by a longer one and by a whole value",
         Condition::all({textPrefix(FieldId::FIO, QStringLiteral("А")), textPrefix(FieldId::FIO, QStringLiteral("АБ")),
                         textEquals(FieldId::FIO, QStringLiteral("АБВ")), textPrefix(FieldId::FIO, QStringLiteral("АБ"))}),
         Condition::all({textEquals(FieldId::FIO, QStringLiteral("АБВ"))})},
        {"prefixes that part ways contradict",
         many(10000, [](int i) { return textPrefix(FieldId::Ul, i % 2 ? QStringLiteral("МИ") : QStringLiteral("МА")); }),
         Condition::all({textPrefix(FieldId::Ul, QStringLiteral("МА")), textPrefix(FieldId::Ul, QStringLiteral("МИ"))})},
        {"letter case rules and fields apart; nested groups flattened",
         Condition::all({textPrefix(FieldId::FIO, QStringLiteral("аб"), true),
                         Condition::all({textPrefix(FieldId::FIO, QStringLiteral("АБ")), numberEquals(FieldId::N, 1)}),
                         textPrefix(FieldId::FIO, QStringLiteral("А"), true), textPrefix(FieldId::FIO, QString())}),
         Condition::all({textPrefix(FieldId::FIO, QStringLiteral("аб"), true), textPrefix(FieldId::FIO, QStringLiteral("АБ")),
                         numberEquals(FieldId::N, 1)})},
    };
    const std::vector<Record> records = fixtureRecords(300);
    for (const auto& c : cases) {
        // Compares the structure of the reduced condition, which the loop below cannot do: a
        // condition left unreduced would still give the right answers.
        EXPECT_EQ(c.condition.essential(), c.essential) << c.name;
        // The reduced condition must also answer alike on real records. The assertion ends the
        // test at the first difference, so one wrong reduction does not report itself for hundreds
        // of records.
        for (const Record& record : records)
            ASSERT_EQ(c.condition.test(record), c.essential.test(record)) << c.name;
    }
}

}  // namespace
}  // namespace tarvik
