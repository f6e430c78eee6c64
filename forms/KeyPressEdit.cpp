#include "forms/KeyPressEdit.h"

#include "platform/Application.h"
#include "platform/Cp1251.h"

#include <QApplication>
#include <QKeyEvent>

QString KeyPressEdit::textAfterKey(QChar key) const
{
    QString result = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        result.remove(at, selectedText().size());
    }
    result.insert(at, key);
    return result;
}

void KeyPressEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Delete and the keys that deliver no character never reach the handler.
    const bool deliversCharacters = !typed.isEmpty() && event->key() != Qt::Key_Delete
        && typed != QStringLiteral("\x7f");
    if (deliversCharacters) {
        for (const QChar key : typed) {
            if (key.category() != QChar::Other_Control && !tarvik::isWindows1251(key)) {
                QApplication::beep();
                event->accept();
                return;
            }
        }
        if (OnKeyPress) {
            for (const QChar key : typed) {
                bool failed = true;
                tarvik::reportFailures([&] {
                    OnKeyPress(key);
                    failed = false;
                });
                if (failed) {
                    event->accept();
                    return;
                }
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}
