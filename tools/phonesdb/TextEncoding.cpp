// Windows-1251 through a 128-entry table built once from Qt's converter, so
// that checking and converting a million rows costs a lookup per character.
#include "tools/phonesdb/TextEncoding.h"

#include "errors/Error.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace tarvik::phonesdb {
namespace {

// Skipped by name while the table is built, because a converter may turn this byte into a control
// character instead of failing.
constexpr unsigned char kUndefinedByte = 0x98;

// Both directions are filled in the same step, so a byte decodes exactly when its character
// encodes back. Byte 0xC0, the Cyrillic А (U+0410), gives upper[0x40] = 0x0410 and byChar[0x0410]
// = 0xC0.
struct Windows1251Table {
    std::array<char16_t, 128> upper{};       // bytes 0x80..0xFF; 0 where undefined
    QHash<char16_t, unsigned char> byChar;   // the reverse of `upper`

    Windows1251Table()
    {
        QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            throw Error(QStringLiteral("Qt не знает кодировку windows-1251 (нет ICU)"));
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            if (byte == kUndefinedByte)
                continue;
            const char raw = static_cast<char>(byte);
            const QString decoded = decoder.decode(QByteArrayView(&raw, 1));
            // A byte that does not give one character beyond ASCII keeps its 0 in `upper` and
            // stays out of `byChar`.
            if (decoded.size() != 1 || decoded.at(0).unicode() < 0x80)
                continue;
            upper[byte - 0x80] = decoded.at(0).unicode();
            byChar.insert(decoded.at(0).unicode(), static_cast<unsigned char>(byte));
        }
    }
};

// Built on the first call, once even if threads race for it. If the constructor throws, nothing is
// kept and the next call tries again.
const Windows1251Table& table()
{
    static const Windows1251Table instance;
    return instance;
}

}  // namespace

std::optional<Encoding> encodingByName(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == u"utf-8" || lower == u"utf8")
        return Encoding::Utf8;
    if (lower == u"windows-1251" || lower == u"cp1251")
        return Encoding::Windows1251;
    return std::nullopt;
}

bool isWindows1251(QChar c)
{
    // ASCII is answered first and never needs the table. Either half of a surrogate pair counts as
    // outside.
    return c.unicode() < 0x80 || table().byChar.contains(c.unicode());
}

std::optional<char32_t> firstOutsideWindows1251(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isWindows1251(text[i]))
            continue;
        // A character beyond the first 65,536 is named whole, not by half
        // of its surrogate pair.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(text[i], text[i + 1]);
        // A lone surrogate is returned as its own code.
        return text[i].unicode();
    }
    return std::nullopt;
}

std::optional<QString> decodeText(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // decode() returns a lazy result, and storing it in a QString is what runs the conversion.
        // With `auto` here, hasError() would be asked before any byte was read.
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    const Windows1251Table& t = table();
    // Each byte becomes one UTF-16 unit, so the size is exact and every unit is written before the
    // text is returned.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char raw : bytes) {
        const auto byte = static_cast<unsigned char>(raw);
        if (byte < 0x80) {
            *out++ = QChar(byte);
            continue;
        }
        const char16_t c = t.upper[byte - 0x80];
        // 0 can serve as the mark for an undefined byte because a real zero byte was already
        // handled as ASCII above.
        if (c == 0)
            return std::nullopt;
        *out++ = QChar(c);
    }
    return text;
}

std::optional<QByteArray> encodeText(const QString& text, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        // Lone surrogates are the only texts UTF-8 cannot carry.
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // As in decodeText(), the assignment runs the conversion, so hasError() must come after
        // it.
        QByteArray bytes = encoder.encode(text);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }
    const Windows1251Table& t = table();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            *out++ = static_cast<char>(c.unicode());
            continue;
        }
        const auto found = t.byChar.constFind(c.unicode());
        // One character without a byte fails the whole text; nothing is replaced by "?" or written
        // in part.
        if (found == t.byChar.cend())
            return std::nullopt;
        *out++ = static_cast<char>(found.value());
    }
    return bytes;
}

}  // namespace tarvik::phonesdb
