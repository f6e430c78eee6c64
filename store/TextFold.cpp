// Folded text for the case-insensitive orders.
#include "store/TextFold.h"

namespace tarvik {

QString foldCase(const QString& text)
{
    QString folded = text;
    for (QChar& unit : folded) {
        if (!unit.isUpper())
            continue;
        const QChar::Script script = unit.script();
        if (script != QChar::Script_Latin && script != QChar::Script_Cyrillic)
            continue;
        // QChar's simple mapping keeps one unit for one, so a folded prefix
        // stays a prefix of the folded whole.
        const QChar lower = unit.toLower();
        if (!lower.isSurrogate())
            unit = lower;
    }
    return folded;
}

}  // namespace tarvik
