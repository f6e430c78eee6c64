// Case folding and the in-memory test of conditions.
#include "store/Condition.h"
#include "store/TextFold.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using namespace storetest;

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
        EXPECT_EQ(folded.size(), c.in.size()) << c.in.toStdString();
    }
}

TEST(TextFold, KeepsTextOutsideTheBasicPlaneWhole)
{
    const QString text = QStringLiteral("A") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("Б");
    const QString folded = foldCase(text);
    EXPECT_EQ(folded.size(), text.size());
    EXPECT_EQ(folded, QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("б"));
}

TEST(Condition, TestsEachKindOfComparison)
{
    const Record record = TempStore::row(5, QStringLiteral("O'Brien Ё"), -12, std::nullopt, 0, QString());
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

}  // namespace
}  // namespace tarvik
