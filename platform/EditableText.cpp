/*
 * Decides which characters an edit box takes and signals a refusal. A text passes when each of its
 * characters is in the Windows-1251 table and none is a control character; the validator applies
 * this to whole texts, while typesControlCharacter judges one key press. The validator's refusals
 * go to a single process-wide listener, or to the desktop's beep when it is empty.
 */
#include "platform/EditableText.h"

#include "platform/Cp1251.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace tarvik {

namespace {

std::function<void()>& beepListener()
{
    static std::function<void()> listener;
    return listener;
}

bool isEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool isEditableCharacter(QChar c)
{
    return c.category() != QChar::Other_Control && isWindows1251(c);
}

// An empty text passes, so a box can be cleared without a beep.
bool isEditableText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isEditableCharacter(c); });
}

bool typesControlCharacter(const QKeyEvent& event)
{
    // Shortcuts can carry control text too, as Ctrl+A does with 0x01, so they are ruled out before
    // the text is read.
    if (isEditingKey(event.key()) || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = event.text();
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

void refuseWithBeep()
{
    if (beepListener())
        beepListener()();
    else
        QApplication::beep();
}

void setBeepListener(std::function<void()> listener)
{
    beepListener() = std::move(listener);
}

QValidator::State EditableTextValidator::validate(QString& input, int&) const
{
    if (isEditableText(input))
        return Acceptable;
    refuseWithBeep();
    return Invalid;
}

}  // namespace tarvik
