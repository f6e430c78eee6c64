/*
 * Checks readWholeNumber against lists of texts, each paired with the int it must give or with
 * nullopt where the text must be refused. A single parameterised test turns the UTF-8 text into a
 * QString and compares the result; the three groups of cases cover decimal numbers, hexadecimal
 * numbers and malformed text. The cases share no state and may run in any order.
 */
#include "directory/WholeNumber.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>

namespace tarvik {
namespace {

struct WholeNumberCase {
    const char* text;  // UTF-8
    std::optional<int> expected;
};

// googletest finds this through the parameter's namespace, so it has to stay beside the struct. It
// makes reports show the text of a case instead of the raw bytes of the struct.
void PrintTo(const WholeNumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class WholeNumberRule : public ::testing::TestWithParam<WholeNumberCase> {};

TEST_P(WholeNumberRule, ReadsTextAsTheRuleSays)
{
    const WholeNumberCase& c = GetParam();
    EXPECT_EQ(readWholeNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

constexpr std::optional<int> fails = std::nullopt;

// Leading zeros neither mean octal nor count towards a length limit: 0042 is 42. A value outside
// int is refused, not wrapped. The minimum is written as a subtraction because 2147483648 does not
// fit an int literal.
INSTANTIATE_TEST_SUITE_P(Decimal, WholeNumberRule, ::testing::Values(
    WholeNumberCase{"0", 0},
    WholeNumberCase{"42", 42},
    WholeNumberCase{"0042", 42},
    WholeNumberCase{"-0", 0},
    WholeNumberCase{"+17", 17},
    WholeNumberCase{"-17", -17},
    WholeNumberCase{"   12", 12},
    WholeNumberCase{"  -12", -12},
    WholeNumberCase{"2147483647", 2147483647},
    WholeNumberCase{"-2147483648", -2147483647 - 1},
    WholeNumberCase{"00000000000000000000000000007", 7},
    WholeNumberCase{"2147483648", fails},
    WholeNumberCase{"-2147483649", fails},
    WholeNumberCase{"9999999999", fails},
    WholeNumberCase{"99999999999999999999999999", fails},
    WholeNumberCase{"12345678901", fails}));

// The sign comes before the prefix, and one to eight digits follow it. They are taken as 32 bits,
// so $FFFFFFFF is -1 and -$FFFFFFFF is 1, while negating $80000000 gives the minimum again. Unlike
// in decimal, leading zeros count: $00000001 is 1, but a ninth digit fails even if it is a zero.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, WholeNumberRule, ::testing::Values(
    WholeNumberCase{"$FF", 255},
    WholeNumberCase{"$ff", 255},
    WholeNumberCase{"x10", 16},
    WholeNumberCase{"X10", 16},
    WholeNumberCase{"0x10", 16},
    WholeNumberCase{"0X1f", 31},
    WholeNumberCase{"+0x10", 16},
    WholeNumberCase{"-$FF", -255},
    WholeNumberCase{"-x1", -1},
    WholeNumberCase{"  $7FFFFFFF", 2147483647},
    WholeNumberCase{"$80000000", -2147483647 - 1},
    WholeNumberCase{"$FFFFFFFF", -1},
    WholeNumberCase{"-$FFFFFFFF", 1},
    WholeNumberCase{"-$80000000", -2147483647 - 1},
    WholeNumberCase{"$00000001", 1},
    WholeNumberCase{"0x0000000F", 15},
    WholeNumberCase{"-x00000001", -1},
    WholeNumberCase{"$000000001", fails},
    WholeNumberCase{"0x000000000", fails},
    WholeNumberCase{"-X000000001", fails},
    WholeNumberCase{"$100000000", fails},
    WholeNumberCase{"$123456789", fails},
    WholeNumberCase{"$", fails},
    WholeNumberCase{"0x", fails},
    WholeNumberCase{"-$", fails},
    WholeNumberCase{"$G", fails},
    WholeNumberCase{"0$1", fails},
    WholeNumberCase{"$-1", fails},
    WholeNumberCase{"00x1", fails},
    WholeNumberCase{"0xx1", fails},
    WholeNumberCase{"h10", fails}));

// Spaces are accepted only in front of the number, and other whitespace such as a tab is not. One
// literal is split before 12 because a hex escape takes in all hex digits that follow it.
INSTANTIATE_TEST_SUITE_P(BrokenText, WholeNumberRule, ::testing::Values(
    WholeNumberCase{"", fails},
    WholeNumberCase{" ", fails},
    WholeNumberCase{"   ", fails},
    WholeNumberCase{"+", fails},
    WholeNumberCase{"-", fails},
    WholeNumberCase{"+-1", fails},
    WholeNumberCase{"--1", fails},
    WholeNumberCase{"- 1", fails},
    WholeNumberCase{"12 ", fails},
    WholeNumberCase{"1 2", fails},
    WholeNumberCase{"\t12", fails},
    WholeNumberCase{"\xC2\xA0" "12", fails},
    WholeNumberCase{"12a", fails},
    WholeNumberCase{"1.5", fails},
    WholeNumberCase{"1e3", fails},
    WholeNumberCase{"12-", fails},
    WholeNumberCase{"\xD9\xA1\xD9\xA2", fails},
    WholeNumberCase{"\xEF\xBC\x91\xEF\xBC\x92", fails},
    WholeNumberCase{"\xD0\xB0\xD0\xB1", fails}));

}  // namespace
}  // namespace tarvik
