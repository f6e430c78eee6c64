#pragma once

#include <QString>

namespace tarvik {

// What tells one engine's SQL from another's, as plain data. SqlBuilder
// writes the conditions, keys and keyset reads of every engine from it, so
// an engine's own files hold only its statements and its schema.
struct SqlDialect {
    // `?` in the order the values are bound, or `$1`, `$2`, … by number.
    enum class Placeholders { InOrder, Numbered };
    // How a column is folded as foldCase() folds it: a function of the
    // column, or translate() with the folded letters bound as two values.
    enum class Folding { Function, TranslateLetters };

    Placeholders placeholders = Placeholders::InOrder;
    // Whether the engine shows the names of the table, its columns and its
    // indexes in lower case (unquoted names on the server), or as created.
    bool lowerCaseNames = false;
    // The function that gives its second argument for a NULL first.
    QString ifNull;
    QString trueLiteral;
    // The first %2 code points of the text %1.
    QString leftPart;
    Folding folding = Folding::Function;
    // Folding::Function: the call with the column as %1.
    // Folding::TranslateLetters: the call with the column as %1 and the
    // capitals and smalls as %2 and %3.
    QString fold;
    // The test of the stored text that follows its key's test (letter case
    // kept, or more of the text than the key holds), as %1 of this form;
    // empty: as it is. The key's test has already narrowed to about the rows
    // the text test passes, so an engine whose planner multiplies the two
    // guesses is given a form it guesses as passing many of them.
    QString textAfterKey;
    // How many code points of the text a text key holds (0: all of it).
    // Where an index entry has a size limit, a key is cut to its field's
    // width, so that any stored text fits.
    int fioKeyWidth = 0;
    int ulKeyWidth = 0;
};

}  // namespace tarvik
