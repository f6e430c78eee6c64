#pragma once

#include <QString>

namespace tarvik {

// Places plain text on the clipboard, as UTF-8 (text/plain) and in
// Windows-1251 (text/plain;charset=windows-1251). Fails with a tarvik::Error
// when the clipboard cannot take it. A text moved in is freed once encoded.
void placeClipboardText(QString text);

}  // namespace tarvik
