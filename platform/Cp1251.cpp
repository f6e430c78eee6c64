// The Windows-1251 repertoire, from a table built once with Qt's converter:
// edit boxes ask about every key typed, so a look-up must be cheap.
#include "platform/Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <bitset>

namespace tarvik {

namespace {

class Cp1251Table {
public:
    Cp1251Table()
    {
        QStringDecoder decoder("windows-1251");
        for (int byte = 0; byte < 256; ++byte) {
            const QString decoded = decoder.decode(QByteArray(1, char(byte)));
            if (decoded.size() != 1 || decoded.at(0) == QChar::ReplacementCharacter)
                continue;
            // Only characters that also encode back to the same byte count.
            QStringEncoder encoder("windows-1251");
            const QByteArray encoded = encoder.encode(decoded);
            if (encoder.hasError() || encoded != QByteArray(1, char(byte)))
                continue;
            const char16_t unit = decoded.at(0).unicode();
            known_.set(unit);
            byteOf_[unit] = char(byte);
            charOf_[byte] = unit;
        }
    }

    bool contains(char16_t unit) const { return known_.test(unit); }
    char byteOf(char16_t unit) const { return byteOf_.at(unit); }
    char16_t charOf(unsigned char byte) const { return charOf_.at(byte); }

private:
    std::bitset<0x10000> known_;
    std::array<char, 0x10000> byteOf_{};
    std::array<char16_t, 256> charOf_{};
};

const Cp1251Table& table()
{
    static const Cp1251Table instance;
    return instance;
}

}  // namespace

bool isWindows1251(QChar c)
{
    return table().contains(c.unicode());
}

bool isWindows1251(const QString& text)
{
    const Cp1251Table& t = table();
    for (QChar c : text) {
        if (!t.contains(c.unicode()))
            return false;
    }
    return true;
}

QByteArray toWindows1251(const QString& text)
{
    // A character outside the repertoire becomes '?'; a surrogate pair is one character.
    const Cp1251Table& t = table();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (t.contains(c.unicode())) {
            bytes.append(t.byteOf(c.unicode()));
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes.append('?');
    }
    return bytes;
}

QString fromWindows1251(const QByteArray& bytes)
{
    const Cp1251Table& t = table();
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const char16_t unit = t.charOf(static_cast<unsigned char>(byte));
        text.append(unit != 0 || byte == 0 ? QChar(unit) : QChar::ReplacementCharacter);
    }
    return text;
}

}  // namespace tarvik
