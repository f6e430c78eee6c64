#include "widgets/Cp1251LineEdit.h"

#include "platform/Cp1251.h"

#include <QApplication>
#include <QLocale>
#include <QValidator>

namespace tarvik {

namespace {

// Every way into a line edit (keys, input methods, paste, drop) goes through
// its validator, so one check here covers them all.
class Cp1251Validator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        if (isWindows1251(input))
            return Acceptable;
        QApplication::beep();
        return Invalid;
    }
};

}  // namespace

Cp1251LineEdit::Cp1251LineEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new Cp1251Validator(this));
}

QString upperCased(const QString& text)
{
    const QString upper = QLocale::system().toUpper(text);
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
