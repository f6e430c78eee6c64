#pragma once

#include <QByteArray>
#include <QString>

namespace tarvik {

// Places plain text on the clipboard, as UTF-8 (text/plain) and in
// Windows-1251 (text/plain;charset=windows-1251). Fails with a tarvik::Error
// when the clipboard cannot take it. A text moved in is freed once encoded.
void placeClipboardText(QString text);
// The same for a text already in UTF-8, which the clipboard then keeps as
// it is: moved in, it is never copied.
void placeClipboardUtf8(QByteArray utf8);

}  // namespace tarvik
