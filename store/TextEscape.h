#pragma once

#include <QString>
#include <QStringView>

namespace tarvik {

// Codes 0 to 31 and 127: no stored text of the directory may hold one.
inline bool isControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// The text with every control character written out, so that a message
// quoting it stays whole and on one line: \0, \t, \r, \n, and \xNN for the
// others (\x01, \x7f).
QString escapedText(QStringView text);

}  // namespace tarvik
