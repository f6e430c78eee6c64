/*
 * Screens a dialog box's text with a validator, stops control-character keys before QLineEdit sees
 * them, and capitalises text within the repertoire.
 */
#include "widgets/Cp1251LineEdit.h"

#include "platform/Cp1251.h"
#include "platform/EditableText.h"

#include <QKeyEvent>
#include <QLocale>

namespace tarvik {

Cp1251LineEdit::Cp1251LineEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new EditableTextValidator(this));
}

void Cp1251LineEdit::keyPressEvent(QKeyEvent* event)
{
    if (typesControlCharacter(*event)) {
        refuseWithBeep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QString upperCased(const QString& text)
{
    const QString upper = QLocale::system().toUpper(text);
    // Whole-text capitals may grow ("ß" becomes "SS") or leave the repertoire; then each character
    // is converted alone and kept if its capital does not fit.
    if (upper.size() == text.size() && isWindows1251(upper))
        return upper;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const QString capital = QString(c).toUpper();
        result += capital.size() == 1 && isWindows1251(capital.at(0)) ? capital.at(0) : c;
    }
    return result;
}

}  // namespace tarvik
