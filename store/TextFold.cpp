// Folded text for the case-insensitive orders.
#include "store/TextFold.h"

namespace tarvik {

namespace {

// What `unit` folds to: itself unless it is a Latin or Cyrillic capital.
// QChar's simple mapping keeps one unit for one, so a folded prefix stays a
// prefix of the folded whole.
QChar folded(QChar unit)
{
    if (!unit.isUpper())
        return unit;
    const QChar::Script script = unit.script();
    if (script != QChar::Script_Latin && script != QChar::Script_Cyrillic)
        return unit;
    const QChar lower = unit.toLower();
    return lower.isSurrogate() ? unit : lower;
}

}  // namespace

QString foldCase(const QString& text)
{
    QString result = text;
    for (QChar& unit : result)
        unit = folded(unit);
    return result;
}

const FoldedLetters& foldedLetters()
{
    static const FoldedLetters letters = [] {
        FoldedLetters found;
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            const QChar unit{char16_t(code)};
            if (unit.isSurrogate())
                continue;
            const QChar small = folded(unit);
            if (small != unit) {
                found.capitals += unit;
                found.smalls += small;
            }
        }
        return found;
    }();
    return letters;
}

}  // namespace tarvik
