#pragma once

#include <QString>
#include <QValidator>
#include <functional>

class QKeyEvent;

namespace tarvik {

// What an edit box of the program lets in: the characters of Windows-1251
// other than the control characters. A TAB or a line break inside a stored
// name or street would split the record's line in the clipboard export.
bool isEditableCharacter(QChar c);
bool isEditableText(const QString& text);

// A key press that would type a control character rather than run an
// editing key (Enter, Esc, Tab, Backspace, Delete) or a shortcut.
bool typesControlCharacter(const QKeyEvent& event);

// The beep of a refused character. Tests install a listener that hears it;
// an empty one brings back the desktop's beep.
void refuseWithBeep();
void setBeepListener(std::function<void()> listener);

// Refuses, with a beep, any text holding a character that is not editable.
// Every way into a line edit (keys, input methods, paste, drop) goes through
// its validator, so one check covers them all.
class EditableTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

}  // namespace tarvik
