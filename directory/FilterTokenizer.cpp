#include "directory/FilterTokenizer.h"

#include "errors/Error.h"

#include <QHash>
#include <QLocale>
#include <QStringDecoder>

namespace tarvik {

namespace {

// Characters kept of a string constant; the rest of a longer one is dropped.
constexpr int kMaxConstantLength = 256;

// The Windows-1251 code of a character, or -1 when the code page has none.
// The filter language is defined on those codes: 129..254 begin words.
int windows1251Code(char32_t c)
{
    if (c < 0x80)
        return static_cast<int>(c);
    static const QHash<char32_t, int> upperHalf = [] {
        QHash<char32_t, int> table;
        QStringDecoder decoder("windows-1251");
        for (int code = 0x80; code <= 0xFF; ++code) {
            const char byte = static_cast<char>(code);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            if (decoded.size() == 1 && decoded[0] != QChar::ReplacementCharacter)
                table.insert(decoded[0].unicode(), code);
        }
        return table;
    }();
    return upperHalf.value(c, -1);
}

bool isLatinLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool startsWord(QChar c)
{
    if (isLatinLetter(c) || c == u'_')
        return true;
    const int code = windows1251Code(c.unicode());
    return code >= 129 && code <= 254;
}

bool continuesWord(QChar c)
{
    return isLatinLetter(c) || isDigit(c) || c == u'_' || c == u'.' || c == u'[' || c == u']';
}

bool isAndKeyword(const QString& word)
{
    return word.size() == 3 && word.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0;
}

// One character of the text at `pos` as a string: both halves of a
// surrogate pair, so messages never show half a character.
QString characterAt(QStringView text, qsizetype pos)
{
    const qsizetype length =
        (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate()) ? 2 : 1;
    return text.mid(pos, length).toString();
}

}  // namespace

QString FilterToken::quoted() const
{
    if (kind == Kind::End)
        return QStringLiteral("nothing");
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

FilterTokenizer::FilterTokenizer(QStringView text)
    : text_(text), decimalSeparator_(QLocale().decimalPoint())
{
}

FilterToken FilterTokenizer::next()
{
    skipBlanks();
    const bool afterOperand = afterOperand_;
    afterOperand_ = false;
    if (pos_ >= text_.size())
        return {FilterToken::Kind::End, {}};

    const QChar c = text_[pos_];
    auto single = [&](FilterToken::Kind kind) {
        ++pos_;
        return FilterToken{kind, QString(c)};
    };

    // Right after an operand a minus, or a digit standing for one, can only
    // be arithmetic.
    if (afterOperand && (c == u'-' || isDigit(c)))
        return single(FilterToken::Kind::Arithmetic);

    FilterToken token;
    if (startsWord(c)) {
        token = readWord();
    } else if (c == u'[') {
        token = readFieldName();
    } else if (c == u'\'') {
        token = readString();
    } else if (c == u'-' || isDigit(c)) {
        token = readNumber();
    } else if (c == u'(') {
        return single(FilterToken::Kind::LeftParen);
    } else if (c == u')') {
        token = single(FilterToken::Kind::RightParen);
    } else if (c == u'=') {
        return single(FilterToken::Kind::Equals);
    } else if (c == u'+' || c == u'*' || c == u'/') {
        return single(FilterToken::Kind::Arithmetic);
    } else if (c == u'<' || c == u'>') {
        const qsizetype start = pos_++;
        if (pos_ < text_.size() && (text_[pos_] == u'=' || (c == u'<' && text_[pos_] == u'>')))
            ++pos_;
        return {FilterToken::Kind::Relation, text_.mid(start, pos_ - start).toString()};
    } else {
        throw Error(QStringLiteral("Invalid filter expression character: '%1'").arg(characterAt(text_, pos_)));
    }
    afterOperand_ = token.kind != FilterToken::Kind::And;
    return token;
}

void FilterTokenizer::skipBlanks()
{
    while (pos_ < text_.size() && text_[pos_].unicode() >= 1 && text_[pos_].unicode() <= 32)
        ++pos_;
}

FilterToken FilterTokenizer::readWord()
{
    const qsizetype start = pos_++;
    while (pos_ < text_.size() && continuesWord(text_[pos_]))
        ++pos_;
    QString word = text_.mid(start, pos_ - start).toString();
    const auto kind = isAndKeyword(word) ? FilterToken::Kind::And : FilterToken::Kind::Word;
    return {kind, std::move(word)};
}

FilterToken FilterTokenizer::readFieldName()
{
    const qsizetype close = text_.indexOf(u']', pos_ + 1);
    if (close < 0)
        throw Error(QStringLiteral("Unterminated field name"));
    FilterToken token{FilterToken::Kind::FieldName, text_.mid(pos_ + 1, close - pos_ - 1).toString()};
    pos_ = close + 1;
    return token;
}

FilterToken FilterTokenizer::readString()
{
    QString value;
    int kept = 0;
    qsizetype i = pos_ + 1;
    for (;;) {
        if (i >= text_.size())
            throw Error(QStringLiteral("Unterminated string constant"));
        if (text_[i] == u'\'') {
            if (i + 1 < text_.size() && text_[i + 1] == u'\'') {
                if (kept++ < kMaxConstantLength)
                    value += u'\'';
                i += 2;
                continue;
            }
            break;
        }
        const QString character = characterAt(text_, i);
        if (kept++ < kMaxConstantLength)
            value += character;
        i += character.size();
    }
    pos_ = i + 1;
    return {FilterToken::Kind::String, std::move(value)};
}

bool FilterTokenizer::atDecimalSeparator() const
{
    return !decimalSeparator_.isEmpty() && text_.mid(pos_).startsWith(decimalSeparator_);
}

// A number runs over digits, signs, exponent letters and the decimal
// separator, wherever a sign stands in it: "1-2" is one constant, which a
// text field takes as its text and an integer field refuses as a whole.
// Stored filter texts rely on this reading.
FilterToken FilterTokenizer::readNumber()
{
    const qsizetype start = pos_++;
    while (pos_ < text_.size()) {
        const QChar c = text_[pos_];
        if (isDigit(c) || c == u'+' || c == u'-' || c == u'E' || c == u'e')
            ++pos_;
        else if (atDecimalSeparator())
            pos_ += decimalSeparator_.size();
        else
            break;
    }
    return {FilterToken::Kind::Number, text_.mid(start, pos_ - start).toString()};
}

}  // namespace tarvik
