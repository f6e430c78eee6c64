#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace tarvik {

// Registers the nearest Debian faces for the ones the windows name
// (Monotype Corsiva, Haettenschweiler, Arial Black, ...), keeping Cyrillic
// readable. Call once after the application object exists.
void registerFontSubstitutions();

struct FontStyle {
    bool bold = false, italic = false, underline = false, strikeOut = false;
};
// A font by the name the windows use, at a pixel size.
QFont namedFont(const QString& family, int pixelSize, FontStyle style = {});

}  // namespace tarvik
