/*
 * Passes each key press through three stages: the character check, the OnKeyPress handler, then
 * QLineEdit's own insertion. A refused character or a failing handler stops it there, with the
 * event accepted and the text unchanged.
 */
#include "forms/KeyPressEdit.h"

#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/EditableText.h"

#include <QKeyEvent>
#include <algorithm>

KeyPressEdit::KeyPressEdit(QWidget* parent) : QLineEdit(parent)
{
    // Pasted, dropped and composed text is held to the repertoire here.
    setValidator(new tarvik::EditableTextValidator(this));
}

QString KeyPressEdit::textAfterKey(QChar key) const
{
    QString result = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        // With "abcd", "bc" selected and key x, this leaves "ad", and inserting at 1 gives "axd".
        result.remove(at, selectedText().size());
    }
    result.insert(at, key);
    return result;
}

void KeyPressEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool refused = tarvik::typesControlCharacter(*event)
        || std::any_of(typed.cbegin(), typed.cend(), [](QChar key) {
               // Control characters are left to the check above, so Backspace is not refused here
               // as unencodable.
               return key.category() != QChar::Other_Control && !tarvik::isWindows1251(key);
           });
    if (refused) {
        tarvik::refuseWithBeep();
        event->accept();
        return;
    }
    // Delete and the keys that deliver no character never reach the handler.
    const bool deliversCharacters = !typed.isEmpty() && event->key() != Qt::Key_Delete
        && typed != QStringLiteral("\x7f");
    if (deliversCharacters && OnKeyPress) {
        for (const QChar key : typed) {
            bool failed = true;
            tarvik::reportFailures([&] {
                OnKeyPress(key);
                failed = false;
            });
            // One failure drops the whole event, including characters the handler has already
            // passed.
            if (failed) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}
