#pragma once

#include <QString>

namespace tarvik {

// The folded form of a text used by the case-insensitive orders and
// comparisons: every Latin and Cyrillic capital (Ё included) becomes its small
// letter, one UTF-16 unit for one, so a folded prefix is a prefix of the fold.
QString foldCase(const QString& text);

// Every letter that foldCase() changes, and what it becomes, at the same
// places: what a store needs to fold texts itself, with its own functions,
// exactly as the program does.
struct FoldedLetters {
    QString capitals;
    QString smalls;
};
const FoldedLetters& foldedLetters();

}  // namespace tarvik
