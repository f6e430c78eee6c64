// Feeds arbitrary bytes, read as UTF-8 and as Windows-1251, to the filter
// compiler over the directory's fields and to the whole-number rule. Every
// text must either compile to a well-formed condition or fail with one of the
// compiler's messages; anything else aborts.
#include "directory/FieldDefinitions.h"
#include "directory/FilterCompiler.h"
#include "directory/WholeNumber.h"
#include "errors/Error.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace tarvik;

[[noreturn]] void fail(const char* what, const QString& text, const QString& detail = {})
{
    std::fprintf(stderr, "%s\ntext: %s\ndetail: %s\n", what, text.toUtf8().constData(), detail.toUtf8().constData());
    std::abort();
}

// Two characters are required so that a lone quote is not taken for both the opening and the
// closing one.
bool isQuotedAnything(QStringView s)
{
    return s.size() >= 2 && s.startsWith(u'\'') && s.endsWith(u'\'');
}

bool hasExpectedButForm(QStringView message, QStringView head)
{
    if (!message.startsWith(head) || !message.endsWith(u" found"))
        return false;
    // The 6 is the length of " found". In "')' expected but 'x' found" the head takes 17 of the 26
    // characters and the ending 6, which leaves the 3 of 'x' with its quotes.
    const QStringView found = message.mid(head.size(), message.size() - head.size() - 6);
    return found == u"nothing" || isQuotedAnything(found);
}

bool isCompilerMessage(const QString& m)
{
    static const char16_t* const fixed[] = {
        u"Unterminated string constant",
        u"Unterminated field name",
        u"Filter expression incorrectly terminated",
        u"Arithmetic in filter expressions not supported",
        u"Incorrectly formed filter expression",
    };
    for (const char16_t* f : fixed) {
        if (m == QStringView(f))
            return true;
    }
    if (m.startsWith(u"Invalid filter expression character: '") && m.endsWith(u'\'')) {
        // The fixed part is 39 characters: 38 before the character and the closing quote after it,
        // so the character begins at m[38]. The head alone, 38 long, also ends in a quote, but
        // gives a length of -1 and is refused.
        const qsizetype length = m.size() - 39;  // the character: one UTF-16 unit, or a surrogate pair
        return length == 1 || (length == 2 && m[38].isHighSurrogate() && m[39].isLowSurrogate());
    }
    if (hasExpectedButForm(m, u"')' expected but ") || hasExpectedButForm(m, u"Expression expected but "))
        return true;
    if (m.startsWith(u"Table1: Field '") && m.endsWith(u"' not found"))
        return true;
    // The ending is 30 characters long, so asking for 31 keeps its quote apart from the opening
    // one. An empty constant between the quotes makes exactly 31 and passes.
    return m.startsWith(u'\'') && m.size() >= 31 && m.endsWith(u"' is not a valid integer value");
}

void checkComparison(const Comparison& c, const QString& text)
{
    if (c.caseInsensitive)
        fail("a filter comparison ignores letter case", text);
    if (isIntegerField(c.field)) {
        if (c.value.typeId() != QMetaType::Int || c.kind != Comparison::Kind::Equal)
            fail("an integer comparison without an int", text);
        return;
    }
    if (c.value.typeId() != QMetaType::QString)
        fail("a text comparison without a text", text);
    if (c.kind == Comparison::Kind::Prefix && c.value.toString().isEmpty())
        fail("an empty prefix", text);
}

void checkCompile(const QString& text)
{
    // Both statics are built once and live until the process ends, so the pointers into fields
    // that the lookup returns stay valid between inputs.
    static const std::vector<Field> fields = directoryFields();
    static const FilterCompiler compiler(
        [](const QString& name) -> const Field* {
            for (const Field& f : fields) {
                if (f.FieldName.compare(name, Qt::CaseInsensitive) == 0)
                    return &f;
            }
            return nullptr;
        },
        QStringLiteral("Table1"));
    try {
        const std::optional<Condition> condition = compiler.compile(text);
        if (!condition)
            return;
        // Only two shapes pass: a single comparison as the root, or one root whose two or more
        // children are all comparisons, as for "N='1' and NT='2'".
        if (condition->type == Condition::Type::Compare) {
            checkComparison(condition->comparison, text);
            return;
        }
        if (condition->children.size() < 2)
            fail("an \"and\" of fewer than two comparisons", text);
        for (const Condition& child : condition->children) {
            if (child.type != Condition::Type::Compare)
                fail("a nested condition", text);
            checkComparison(child.comparison, text);
        }
    } catch (const Error& e) {
        if (!isCompilerMessage(e.message()))
            fail("an unexpected message", text, e.message());
    } catch (const std::exception& e) {
        fail("an exception that is not a tarvik::Error", text, QString::fromUtf8(e.what()));
    }
}

// The decimal part of the rule against a plain reading of the digits.
void checkWholeNumber(const QString& text)
{
    const std::optional<int> value = readWholeNumber(text);
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    const qsizetype signAt = pos;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
        ++pos;
    // Empty text, spaces alone and a sign with nothing after it all end here, and the rule must
    // give no value for them.
    if (pos == text.size())
        return value ? fail("a number without digits", text) : void();
    long long reference = 0;
    for (qsizetype i = pos; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return;  // hexadecimal or broken: the table of cases covers those
        // The cap keeps a long run of digits from overflowing: at most 2^40 is multiplied by ten,
        // which fits a long long. A capped number is still far outside the range of int, so the
        // verdict below is the same with either sign.
        reference = std::min(reference * 10 + (text[i].unicode() - u'0'), 1LL << 40);
    }
    if (text[signAt] == u'-')
        reference = -reference;
    const bool fits = reference >= -2147483648LL && reference <= 2147483647LL;
    // The order of the tests guards the dereference: *value is read only when the number fits and
    // a value is present. "-2147483648" must be read, while "2147483648" must give none.
    if (fits != value.has_value() || (fits && *value != reference))
        fail("the whole-number rule misread decimal digits", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString asUtf8 = QString::fromUtf8(bytes);
    static QStringDecoder fromWindows1251("windows-1251");
    // The decoder outlives the call, so its state is cleared to make each input's result
    // independent of the inputs before it.
    fromWindows1251.resetState();
    const QString asWindows1251 = fromWindows1251.decode(bytes);
    for (const QString& text : {asUtf8, asWindows1251}) {
        checkCompile(text);
        checkWholeNumber(text);
    }
    return 0;
}
