// Which records a compiled filter lets through, tested in memory.
#include "FilterTestFields.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tarvik {
namespace {

struct Subscriber {
    const char* fio;  // UTF-8; null for a blank name
    const char* ul;
    std::optional<int> ndo;
    std::optional<int> nko;
};

// The records are named by their index in this list.
const Subscriber kSubscribers[] = {
    /* 0 */ {"ИВАНОВ И И", "ЛЕНИНА", 12, 5},
    /* 1 */ {"иванова а", "ленина", 120, std::nullopt},
    /* 2 */ {"*", "МИРА", std::nullopt, 1},
    /* 3 */ {"ab*c", nullptr, 12, std::nullopt},
    /* 4 */ {"abc", nullptr, std::nullopt, std::nullopt},
    /* 5 */ {"Д'АРТАНЬЯН", "ЛЕНИНСКИЙ", 7, std::nullopt},
    /* 6 */ {nullptr, "МИРА", 12, 12},
};

Record recordOf(const Subscriber& s)
{
    Record r;
    if (s.fio)
        r[FieldId::FIO] = QString::fromUtf8(s.fio);
    if (s.ul)
        r[FieldId::Ul] = QString::fromUtf8(s.ul);
    if (s.ndo)
        r[FieldId::Ndo] = *s.ndo;
    if (s.nko)
        r[FieldId::Nko] = *s.nko;
    return r;
}

struct SelectionCase {
    const char* text;  // UTF-8
    std::vector<int> selected;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FilterSelects : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(FilterSelects, ExactlyTheMatchingRecords)
{
    const std::optional<Condition> condition =
        testing::makeTestFilterCompiler().compile(QString::fromUtf8(GetParam().text));
    ASSERT_TRUE(condition.has_value());
    std::vector<int> selected;
    for (int i = 0; i < static_cast<int>(std::size(kSubscribers)); ++i) {
        if (condition->test(recordOf(kSubscribers[i])))
            selected.push_back(i);
    }
    EXPECT_EQ(selected, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Fixture, FilterSelects, ::testing::Values(
    // Prefixes respect letter case.
    SelectionCase{"FIO='ИВАНОВ*'", {0}},
    SelectionCase{"FIO='иван*'", {1}},
    SelectionCase{"FIO='И*'", {0}},
    // A lone "*" is an asterisk; of two final stars only the last is a pattern.
    SelectionCase{"FIO='*'", {2}},
    SelectionCase{"FIO='ab**'", {3}},
    SelectionCase{"FIO='ab*'", {3, 4}},
    SelectionCase{"FIO='abc'", {4}},
    SelectionCase{"FIO='ab'", {}},
    // Doubled apostrophes stand for one.
    SelectionCase{"FIO='Д''АРТ*'", {5}},
    // Whole numbers: leading zeros, quoted or not; a blank number never matches.
    SelectionCase{"Ndo='0012'", {0, 3, 6}},
    SelectionCase{"Ndo=12", {0, 3, 6}},
    SelectionCase{"Nko=12", {6}},
    SelectionCase{"Nko='$C'", {6}},
    // Several boxes of the partial-data search.
    SelectionCase{"Ul='ЛЕНИН*'", {0, 5}},
    SelectionCase{"(Ul='ЛЕНИН*') and (Ndo='12')", {0}},
    SelectionCase{"(Ul='МИРА*') and (Ndo='12') and (Nko='12')", {6}},
    // The empty constant matches only a blank value.
    SelectionCase{"FIO=''", {6}},
    SelectionCase{"Ul=''", {3, 4}}));

TEST(FilterCompiler, AnyDepthOfParenthesesCompiles)
{
    const int depth = 100000;
    const QString text = QString(depth, u'(') + QStringLiteral("FIO='a'") + QString(depth, u')');
    const std::optional<Condition> condition = testing::makeTestFilterCompiler().compile(text);
    ASSERT_TRUE(condition.has_value());
    EXPECT_EQ(*condition, Condition::compare({FieldId::FIO, Comparison::Kind::Equal, false, QStringLiteral("a")}));
}

}  // namespace
}  // namespace tarvik
