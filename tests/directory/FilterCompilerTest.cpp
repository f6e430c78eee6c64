// The filter compiler over the directory's fields: texts that compile, with
// the condition each gives, and texts that fail, with their exact messages.
#include "FilterTestFields.h"

#include "errors/Error.h"

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>

namespace tarvik {

// Readable conditions in failure output.
void PrintTo(const Condition& c, std::ostream* os)
{
    // GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
    // Condition and not in the unnamed one below. A condition that is not a comparison is printed
    // as a list, so two joined comparisons come out as "all(field#1 = <a>, field#2 = <5>)" when
    // their fields have the numbers 1 and 2.
    if (c.type == Condition::Type::Compare) {
        // The angle brackets make blanks at either end of a value visible, as in the prefix of
        // three blanks tested below.
        const Comparison& k = c.comparison;
        *os << "field#" << static_cast<int>(k.field) << (k.kind == Comparison::Kind::Prefix ? " begins " : " = ")
            << (k.caseInsensitive ? "(any case) " : "") << '<' << k.value.toString().toStdString() << '>';
        return;
    }
    *os << "all(";
    for (size_t i = 0; i < c.children.size(); ++i) {
        if (i)
            *os << ", ";
        // Lists within lists print nested, so a compiler that failed to flatten groups would show
        // it in the output.
        PrintTo(c.children[i], os);
    }
    *os << ')';
}

namespace {

using testing::makeTestFilterCompiler;

// This and the next two build the expected comparisons. All three pass false for letter case, so a
// case-insensitive comparison from the compiler would not match them.
Condition text(FieldId f, const QString& value)
{
    return Condition::compare({f, Comparison::Kind::Equal, false, value});
}
Condition prefix(FieldId f, const QString& value)
{
    return Condition::compare({f, Comparison::Kind::Prefix, false, value});
}
// The value is an int, not the digits of the filter text: '0012' and 0012 are both expected as 12.
Condition number(FieldId f, int value)
{
    return Condition::compare({f, Comparison::Kind::Equal, false, value});
}

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

struct GoodText {
    QString text;
    Condition expected;
};

// Names the parameter in the test output by its filter text.
void PrintTo(const GoodText& c, std::ostream* os) { *os << '"' << c.text.toStdString() << '"'; }

// The texts the partial-data search builds: one comparison per filled box,
// in the order name, street, house, apartment; several are parenthesised and
// joined by " and ". All fifteen combinations.
std::vector<GoodText> partialDataSearchTexts()
{
    struct Box {
        QString comparison;
        Condition expected;
    };
    // The place in this array is both the box's bit in `mask` and its place in the text. The name
    // also carries a doubled quote, which must come out as one, and a final star, which must turn
    // into a prefix.
    const Box boxes[] = {
        {u("FIO='Д''АРТАНЬЯН*'"), prefix(FieldId::FIO, u("Д'АРТАНЬЯН"))},
        {u("Ul='ЛЕНИНА*'"), prefix(FieldId::Ul, u("ЛЕНИНА"))},
        {u("Ndo='0012'"), number(FieldId::Ndo, 12)},
        {u("Nko='7'"), number(FieldId::Nko, 7)},
    };
    std::vector<GoodText> texts;
    // Each mask is one set of filled boxes; 0 is left out because it would give a blank text,
    // which is no condition. Mask 5 has bits 0 and 2, so it gives the name and the house:
    // "(FIO='Д''АРТАНЬЯН*') and (Ndo='0012')".
    for (int mask = 1; mask < 16; ++mask) {
        QStringList parts;
        std::vector<Condition> expected;
        for (int box = 0; box < 4; ++box) {
            if (mask & (1 << box)) {
                parts << boxes[box].comparison;
                expected.push_back(boxes[box].expected);
            }
        }
        // A single box stands without parentheses, and its condition is the bare comparison, not a
        // list of one.
        if (parts.size() == 1) {
            texts.push_back({parts.front(), expected.front()});
            continue;
        }
        for (QString& part : parts)
            part = QLatin1Char('(') + part + QLatin1Char(')');
        // The expected children are in the order of the text, as both lists were filled in the
        // same pass over the boxes.
        texts.push_back({parts.join(QStringLiteral(" and ")), Condition::all(expected)});
    }
    return texts;
}

std::vector<GoodText> otherGoodTexts()
{
    // The cases with this string lie on both sides of the limit. 256 letters followed by "bbb*"
    // lose all four last characters and give an equality; 255 letters and a star fill the 256
    // exactly, so the star is kept and asks for a prefix of 255.
    const QString a256(256, u'a');
    // The case with a fraction is written with the separator of the default locale, so it does not
    // depend on the settings of the machine that runs it.
    const QString separator = QLocale().decimalPoint();
    // Several cases pin down where an unquoted number ends. Signs and the letter e carry it on, so
    // -1+2e- is one constant, while the a of "and" ends it, so NT=5and needs no blank. The
    // constant is turned into an integer only for an integer field; a string field takes the same
    // characters as they stand.
    return {
        // Constants for integer fields: the whole-number rule, quoted or not.
        {u("Ndo=0012"), number(FieldId::Ndo, 12)},
        {u("NT=-5"), number(FieldId::NT, -5)},
        {u("NT='  -5'"), number(FieldId::NT, -5)},
        {u("NT='$FF'"), number(FieldId::NT, 255)},
        {u("NT='0x1F'"), number(FieldId::NT, 31)},
        {u("N=2147483647"), number(FieldId::N, 2147483647)},
        // String constants: a final "*" of a constant of two or more
        // characters asks for a prefix, every other "*" is an asterisk.
        {u("FIO='a*'"), prefix(FieldId::FIO, u("a"))},
        {u("FIO='*'"), text(FieldId::FIO, u("*"))},
        {u("FIO='**'"), prefix(FieldId::FIO, u("*"))},
        {u("FIO='ab**'"), prefix(FieldId::FIO, u("ab*"))},
        {u("FIO='a*b'"), text(FieldId::FIO, u("a*b"))},
        {u("FIO='ИВАНОВ'"), text(FieldId::FIO, u("ИВАНОВ"))},
        {u("FIO='O''Brien*'"), prefix(FieldId::FIO, u("O'Brien"))},
        {u("FIO=''''"), text(FieldId::FIO, u("'"))},
        {u("FIO=''"), text(FieldId::FIO, QString())},
        {u("FIO='   *'"), prefix(FieldId::FIO, u("   "))},
        {u("Ndd='ab*'"), prefix(FieldId::Ndd, u("ab"))},
        {u("Comment='текст*'"), prefix(FieldId::Comment, u("текст"))},
        // An unquoted constant for a string field is its text.
        {u("FIO=12"), text(FieldId::FIO, u("12"))},
        {u("FIO=-1"), text(FieldId::FIO, u("-1"))},
        {u("FIO=1E+5"), text(FieldId::FIO, u("1E+5"))},
        {u("FIO=1-2"), text(FieldId::FIO, u("1-2"))},
        {u("FIO=-1+2e-"), text(FieldId::FIO, u("-1+2e-"))},
        {u("FIO=5-1 and NT=3"), Condition::all({text(FieldId::FIO, u("5-1")), number(FieldId::NT, 3)})},
        {u("FIO=1") + separator + u("5"), text(FieldId::FIO, u("1") + separator + u("5"))},
        // Only the first 256 characters of a constant are kept, so a star
        // beyond them asks for nothing.
        {u("FIO='") + a256 + u("bbb*'"), text(FieldId::FIO, a256)},
        {u("FIO='") + a256.left(255) + u("*'"), prefix(FieldId::FIO, a256.left(255))},
        // Field names: words or bracketed, letter case ignored.
        {u("[FIO]='x'"), text(FieldId::FIO, u("x"))},
        {u("fio='x'"), text(FieldId::FIO, u("x"))},
        {u("[uL]='x'"), text(FieldId::Ul, u("x"))},
        // Blanks (codes 1 to 32) are skipped and needed nowhere.
        {u("\tFIO \n=\r'x' \x01"), text(FieldId::FIO, u("x"))},
        {u("(FIO='a*')and(Ul='b*')"), Condition::all({prefix(FieldId::FIO, u("a")), prefix(FieldId::Ul, u("b"))})},
        {u("NT=5and Ndo=1"), Condition::all({number(FieldId::NT, 5), number(FieldId::Ndo, 1)})},
        {u("FIO='a' AND NT=5 aNd Ndo=1"),
         Condition::all({text(FieldId::FIO, u("a")), number(FieldId::NT, 5), number(FieldId::Ndo, 1)})},
        // Parentheses only group; groups joined by "and" flatten.
        {u("((FIO='a'))"), text(FieldId::FIO, u("a"))},
        {u("(FIO)=('a')"), text(FieldId::FIO, u("a"))},
        {u("(FIO='a' and (NT=1)) and Ndo=2"),
         Condition::all({text(FieldId::FIO, u("a")), number(FieldId::NT, 1), number(FieldId::Ndo, 2)})},
        // What looks like SQL inside a constant is only text.
        {u("FIO='x'') or 1=1 --'"), text(FieldId::FIO, u("x') or 1=1 --"))},
        {u("FIO='; DROP TABLE Phones; --*'"), prefix(FieldId::FIO, u("; DROP TABLE Phones; --"))},
    };
}

// One test body for both lists of good texts; the two instantiations below keep them apart by name
// in the output.
class FilterCompiles : public ::testing::TestWithParam<GoodText> {};

TEST_P(FilterCompiles, ToTheExpectedCondition)
{
    const GoodText& c = GetParam();
    std::optional<Condition> compiled;
    // The Error is caught here so that a text that wrongly fails is reported with the compiler's
    // own message.
    try {
        compiled = makeTestFilterCompiler().compile(c.text);
    } catch (const Error& e) {
        FAIL() << "failed with: " << e.what();
    }
    // Fatal, because the next line dereferences the optional, which is empty for a text the
    // compiler took as blank.
    ASSERT_TRUE(compiled.has_value());
    EXPECT_EQ(*compiled, c.expected);
}

INSTANTIATE_TEST_SUITE_P(PartialDataSearch, FilterCompiles, ::testing::ValuesIn(partialDataSearchTexts()));
INSTANTIATE_TEST_SUITE_P(OtherForms, FilterCompiles, ::testing::ValuesIn(otherGoodTexts()));

TEST(FilterCompiler, BlankTextIsNoCondition)
{
    // The result must be an empty optional, not a condition without children. The last text has
    // the codes 1 and 31, which count as blanks like the space does.
    for (const char* blank : {"", " ", "  \t\r\n ", "\x01\x1f"})
        EXPECT_FALSE(makeTestFilterCompiler().compile(u(blank)).has_value()) << '"' << blank << '"';
}

// Numbers take the decimal separator of the user's settings.
TEST(FilterCompiler, NumbersUseTheDecimalSeparatorOfTheLocale)
{
    // A default-constructed QLocale is a copy of the current default. It is put back at the end
    // because setDefault() changes the locale for the whole process, and other tests use its
    // decimal separator.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Made after the Russian locale is in force, so that the comma is the decimal separator for
    // this compiler.
    const FilterCompiler compiler = makeTestFilterCompiler();
    EXPECT_EQ(compiler.compile(u("FIO=1,5")), text(FieldId::FIO, u("1,5")));
    // With a comma as the separator, the number in NT=1.5 ends after the 1, and the dot left over
    // can begin no token. The inner catch checks the message and throws again, so that
    // EXPECT_THROW still sees the type.
    EXPECT_THROW(
        {
            try {
                compiler.compile(u("NT=1.5"));
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), u("Invalid filter expression character: '.'"));
                throw;
            }
        },
        Error);
    QLocale::setDefault(saved);
}

// The message is compared whole, so it has to hold the quoted token and the table's name exactly
// as the compiler writes them.
struct BadText {
    QString text;
    QString message;
};

void PrintTo(const BadText& c, std::ostream* os) { *os << '"' << c.text.toStdString() << '"'; }

// For texts whose grammar holds but which are not comparisons of a field with a constant by "=",
// joined by "and": another operator such as NT<5, a lone field, a constant on the left, or two
// fields.
const char* const kIncorrectlyFormed = "Incorrectly formed filter expression";
// For text left over after a complete expression. In NT=12abc the number ends at the a, and the
// word abc is what is left. Inside an open parenthesis the same leftover gives "')' expected but"
// instead.
const char* const kTerminated = "Filter expression incorrectly terminated";
// For an operator or a number that follows a finished operand. The blank decides: NT=5 -6 is a
// constant and then a minus, while Ndo=5-1 is the single constant 5-1, which fails later as an
// integer.
const char* const kArithmetic = "Arithmetic in filter expressions not supported";

std::vector<BadText> badTexts()
{
    const QString separator = QLocale().decimalPoint();
    // Some cases differ from a good text by one character. In FIO='abc'' and NT=1 the doubled
    // quote stands for a quote, so the constant runs to the end of the text and is not closed.
    // NT=$FF fails at the dollar sign, though '$FF' in quotes is a good integer. The last group
    // puts two faults in one text: Ndo='x' and Xyz=1 must report the unknown field, although the
    // bad integer stands before it, and Xyz=1 +2 must report the arithmetic before the field is
    // looked up.
    return {
        // Tokens.
        {u("FIO='abc"), u("Unterminated string constant")},
        {u("FIO='abc'' and NT=1"), u("Unterminated string constant")},
        {u("[FIO='a'"), u("Unterminated field name")},
        {u("FIO='a' and NT=#"), u("Invalid filter expression character: '#'")},
        {u("FIO=\"a\""), u("Invalid filter expression character: '\"'")},
        {u("FIO='x'; DROP TABLE Phones"), u("Invalid filter expression character: ';'")},
        {u("NT=5!"), u("Invalid filter expression character: '!'")},
        {u("NT=$FF"), u("Invalid filter expression character: '$'")},
        {u("] = 1"), u("Invalid filter expression character: ']'")},
        // Windows-1251 code 255 ("я") and code 128 ("Ђ") cannot begin a word,
        // nor can a character the code page does not have.
        {u("яблоко='a'"), u("Invalid filter expression character: 'я'")},
        {u("Ђ='a'"), u("Invalid filter expression character: 'Ђ'")},
        {u("FIO='a' and \xF0\x9F\x98\x80"), u("Invalid filter expression character: '\xF0\x9F\x98\x80'")},
        // Grammar: the "expected but" forms.
        {u("(FIO='a'"), u("')' expected but nothing found")},
        {u("((FIO='a')"), u("')' expected but nothing found")},
        {u("(FIO='a' NT=1)"), u("')' expected but 'NT' found")},
        {u("(FIO='a' 'b')"), u("')' expected but 'b' found")},
        {u("(FIO='a' or NT=1)"), u("')' expected but 'or' found")},
        {u("and FIO='a'"), u("Expression expected but 'and' found")},
        {u("FIO='a' AND and NT=1"), u("Expression expected but 'and' found")},
        {u("FIO='a' and"), u("Expression expected but nothing found")},
        {u("FIO="), u("Expression expected but nothing found")},
        {u("FIO=("), u("Expression expected but nothing found")},
        {u("=FIO"), u("Expression expected but '=' found")},
        {u("FIO=="), u("Expression expected but '=' found")},
        {u("()"), u("Expression expected but ')' found")},
        {u("FIO=)"), u("Expression expected but ')' found")},
        {u("NT=+5"), u("Expression expected but '+' found")},
        {u("NT=*"), u("Expression expected but '*' found")},
        // Text after a complete condition, including the words of forms the
        // program never builds.
        {u("FIO='a' NT=1"), kTerminated},
        {u("FIO='a')"), kTerminated},
        {u("(FIO='a')(NT=1)"), kTerminated},
        {u("FIO='a' or NT=1"), kTerminated},
        {u("not FIO='a'"), kTerminated},
        {u("FIO like 'a*'"), kTerminated},
        {u("NT=12abc"), kTerminated},
        {u("ФИО='x'"), kTerminated},
        // Arithmetic: an operator, or a digit standing for a minus, after a
        // word, a bracketed name, a constant or ")". A sign inside a number
        // belongs to the number.
        {u("NT=5 -6"), kArithmetic},
        {u("NT=5 +6"), kArithmetic},
        {u("NT=5 6"), kArithmetic},
        {u("NT=2*3"), kArithmetic},
        {u("NT=6/2"), kArithmetic},
        {u("NT='5'-1"), kArithmetic},
        {u("FIO='a'+'b'"), kArithmetic},
        {u("FIO-1='a'"), kArithmetic},
        {u("[FIO]+1='a'"), kArithmetic},
        {u("(NT)-1=4"), kArithmetic},
        // Field names.
        {u("Xyz='a'"), u("Table1: Field 'Xyz' not found")},
        {u("FIO='a' and [Xyz]=1"), u("Table1: Field 'Xyz' not found")},
        {u("[]='a'"), u("Table1: Field '' not found")},
        {u("[and]='a'"), u("Table1: Field 'and' not found")},
        {u("FIO.x='a'"), u("Table1: Field 'FIO.x' not found")},
        {u("Ф='x'"), u("Table1: Field 'Ф' not found")},
        {u("[ФИО]='x'"), u("Table1: Field 'ФИО' not found")},
        {u("Фio='x'"), u("Table1: Field 'Фio' not found")},
        {u("\xE2\x84\x96='x'"), u("Table1: Field '\xE2\x84\x96' not found")},
        // Constants for integer fields.
        {u("Ndo='12a'"), u("'12a' is not a valid integer value")},
        {u("Ndo='12 '"), u("'12 ' is not a valid integer value")},
        {u("Ndo='   '"), u("'   ' is not a valid integer value")},
        {u("Ndo=''"), u("'' is not a valid integer value")},
        {u("NT=9999999999"), u("'9999999999' is not a valid integer value")},
        {u("NT=1E5"), u("'1E5' is not a valid integer value")},
        {u("NT=-"), u("'-' is not a valid integer value")},
        {u("NT=1+2"), u("'1+2' is not a valid integer value")},
        {u("Ndo=5-1"), u("'5-1' is not a valid integer value")},
        {u("NT=5+"), u("'5+' is not a valid integer value")},
        {u("NT=--5"), u("'--5' is not a valid integer value")},
        {u("NT=-5-"), u("'-5-' is not a valid integer value")},
        {u("NT=1") + separator + u("5"), u("'1") + separator + u("5' is not a valid integer value")},
        {u("Nko='сорок'"), u("'сорок' is not a valid integer value")},
        // Texts that are no condition.
        {u("FIO"), kIncorrectlyFormed},
        {u("'abc'"), kIncorrectlyFormed},
        {u("12"), kIncorrectlyFormed},
        {u("(FIO)"), kIncorrectlyFormed},
        {u("FIO=NT"), kIncorrectlyFormed},
        {u("'a'='a'"), kIncorrectlyFormed},
        {u("'a'=FIO"), kIncorrectlyFormed},
        {u("NT<>5"), kIncorrectlyFormed},
        {u("NT<5"), kIncorrectlyFormed},
        {u("NT>=5"), kIncorrectlyFormed},
        {u("FIO='a'='b'"), kIncorrectlyFormed},
        {u("(FIO='a')='b'"), kIncorrectlyFormed},
        {u("FIO='a' and NT"), kIncorrectlyFormed},
        {u("FIO='a' and 'b'"), kIncorrectlyFormed},
        // Which fault wins: the first in the text for tokens and grammar,
        // then field names, then constants, then the shape.
        {u("FIO='abc and Xyz"), u("Unterminated string constant")},
        {u("Xyz='a' NT=1"), kTerminated},
        {u("Xyz=1 +2"), kArithmetic},
        {u("Xyz=1+2"), u("Table1: Field 'Xyz' not found")},
        {u("Xyz<>'a'"), u("Table1: Field 'Xyz' not found")},
        {u("Xyz"), u("Table1: Field 'Xyz' not found")},
        {u("Ndo='x' and Xyz=1"), u("Table1: Field 'Xyz' not found")},
        {u("Ndo='x' and FIO"), u("'x' is not a valid integer value")},
        {u("Ndo='x' and Nko='y'"), u("'x' is not a valid integer value")},
    };
}

// The counterpart of FilterCompiles for texts that must be refused.
class FilterFails : public ::testing::TestWithParam<BadText> {};

TEST_P(FilterFails, WithItsMessage)
{
    const BadText& c = GetParam();
    try {
        makeTestFilterCompiler().compile(c.text);
        // Reached only when the text compiled; FAIL() records that and returns from the test, so
        // the handler below sees errors of the compiler alone.
        FAIL() << "compiled";
    } catch (const Error& e) {
        // Equality, not a search for a part, so a change of wording or of the token quoted fails
        // here.
        EXPECT_EQ(e.message(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, FilterFails, ::testing::ValuesIn(badTexts()));

}  // namespace
}  // namespace tarvik
