#pragma once

#include <QString>

namespace tarvik {

// One token of a filter-expression text.
struct FilterToken {
    enum class Kind {
        End,         // the text has ended
        Word,        // a field name, or "and" (see And)
        FieldName,   // "[...]": `text` is the name between the brackets
        String,      // "'...'": `text` is the constant, apostrophes undoubled
        Number,      // an unquoted constant: `text` as written
        LeftParen,
        RightParen,
        Equals,
        Relation,    // "<", ">", "<=", ">=", "<>": read so they can be refused
        Arithmetic,  // "+", "*", "/", and "-" or a digit right after an operand
        And,
    };
    Kind kind = Kind::End;
    QString text;

    // How "expected but %s found" names this token.
    QString quoted() const;
};

// Splits a filter-expression text into tokens on demand, so the first fault
// in the text is the one reported. Throws tarvik::Error for text that makes
// no token: an unterminated constant or field name, a stray character.
class FilterTokenizer {
public:
    explicit FilterTokenizer(QStringView text);

    FilterToken next();

private:
    FilterToken readWord();
    FilterToken readFieldName();
    FilterToken readString();
    FilterToken readNumber();
    bool atDecimalSeparator() const;
    void skipBlanks();

    QStringView text_;
    qsizetype pos_ = 0;
    QString decimalSeparator_;
    bool afterOperand_ = false;  // the previous token can be the left side of a minus
};

}  // namespace tarvik
