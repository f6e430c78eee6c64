#pragma once

#include <QLineEdit>
#include <functional>

// An edit box with a character-key event that runs before the box takes the
// character: the handler sees the text as it was. If the handler fails, the
// failure is shown in the error box and the character is not inserted.
// Characters outside the program's Windows-1251 repertoire, and control
// characters other than those of the editing keys, are refused with a beep,
// as every edit box of the program does.
class KeyPressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyPressEdit(QWidget* parent = nullptr);

    std::function<void(QChar)> OnKeyPress;

    // The text the box would show after `key` is typed at the caret
    // (replacing the selection, if any).
    QString textAfterKey(QChar key) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
