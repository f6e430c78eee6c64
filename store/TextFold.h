#pragma once

#include <QString>

namespace tarvik {

// The folded form of a text used by the case-insensitive orders and
// comparisons: every Latin and Cyrillic capital (Ё included) becomes its small
// letter, one UTF-16 unit for one, so a folded prefix is a prefix of the fold.
QString foldCase(const QString& text);

}  // namespace tarvik
