// Control characters written out for messages and listings.
#include "store/TextEscape.h"

namespace tarvik {

// Walks the text one UTF-16 unit at a time and replaces only control characters; a backslash
// passes unchanged, so the result is for reading, not for decoding back.
QString escapedText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (!isControlCharacter(c)) {
            shown += c;
            continue;
        }
        switch (c.unicode()) {
        case 0x00: shown += QLatin1String("\\0"); break;
        case 0x09: shown += QLatin1String("\\t"); break;
        case 0x0A: shown += QLatin1String("\\n"); break;
        case 0x0D: shown += QLatin1String("\\r"); break;
        // Two hex digits, zero-padded: 0x1B gives \x1b.
        default: shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

}  // namespace tarvik
