#pragma once

#include <QLineEdit>
#include <QString>

namespace tarvik {

// A plain edit box of the program's dialogs. Its text stays inside the
// Windows-1251 repertoire without control characters: any other character
// is refused with a beep, whether typed, composed, pasted or dropped. Any
// length is taken.
class Cp1251LineEdit : public QLineEdit {
public:
    explicit Cp1251LineEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The text in capitals by the system's locale rules, Latin and Cyrillic alike
// (ё becomes Ё). A character whose capital lies outside Windows-1251 (µ) is
// left as it is, so the result stays inside the repertoire.
QString upperCased(const QString& text);

}  // namespace tarvik
