#include "directory/WholeNumber.h"

#include <cstdint>

namespace tarvik {

namespace {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads the hexadecimal digits from `pos` to the end as a 32-bit pattern.
// Every digit counts towards the eight, leading zeros too: "$000000001" has
// nine and breaks the rule.
std::optional<std::uint32_t> readHex(QStringView text, qsizetype pos)
{
    constexpr qsizetype kMaxDigits = 8;
    if (pos >= text.size() || text.size() - pos > kMaxDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigitValue(text[pos]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Reads the decimal digits from `pos` to the end as a magnitude; stops
// counting once the value can no longer fit 32 bits with either sign.
std::optional<std::uint64_t> readDecimal(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t u = text[pos].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        if (value > 2147483648u)
            return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<int> readWholeNumber(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    qsizetype hexStart = -1;
    if (pos < text.size() && (text[pos] == u'$' || text[pos] == u'x' || text[pos] == u'X'))
        hexStart = pos + 1;
    else if (pos + 1 < text.size() && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X'))
        hexStart = pos + 2;

    if (hexStart >= 0) {
        const auto bits = readHex(text, hexStart);
        if (!bits)
            return std::nullopt;
        // The sign applies to the 32-bit pattern, wrapping as the machine does:
        // "-$FFFFFFFF" is 1 and "-$80000000" stays the smallest number.
        const std::uint32_t result = negative ? 0u - *bits : *bits;
        return static_cast<int>(result);
    }

    const auto magnitude = readDecimal(text, pos);
    if (!magnitude)
        return std::nullopt;
    if (negative)
        return static_cast<int>(0 - static_cast<std::int64_t>(*magnitude));
    if (*magnitude > 2147483647u)
        return std::nullopt;
    return static_cast<int>(*magnitude);
}

}  // namespace tarvik
