// The texts of the About and author screens and the main window's signature.
#include "assets/Assets.h"

namespace tarvik::assets {

namespace {

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// A label and its value on one memo line. The blanks between them are
// counted by hand so that the values stand roughly one under another in the
// memo's proportional face.
QString memoLine(const QString& label, int gap, const QString& value)
{
    return blanks(60) + label + blanks(gap) + value;
}

}  // namespace

const AuthorTexts& authorTexts()
{
    static const AuthorTexts texts{
        QStringLiteral("Ермолаев Олег Ильич"),
        QStringLiteral("Студент ТалГТУ, группа ПИ-42, автор и разработчик:"),
        QStringLiteral("o.ermolaev@example.com"),
        QStringLiteral("Morvek Soft"),
        QStringLiteral("© 2004-2006 Morvek Soft. Все права защищены."),
        QStringLiteral("© Morvek Soft"),
    };
    return texts;
}

QStringList aboutMemoLines()
{
    const AuthorTexts& author = authorTexts();
    return {
        blanks(59) + author.rightsNotice,
        blanks(59) + QString(60, QLatin1Char('-')),
        blanks(60) + QStringLiteral("Tarvik:"),
        QString(),
        memoLine(QStringLiteral("Версия  файла-"), 23, QStringLiteral("1.01")),
        memoLine(QStringLiteral("Версия продукта-"), 21, QStringLiteral("1.00")),
        memoLine(QStringLiteral("Автор-"), 40, author.maker),
        memoLine(QStringLiteral("Внутреннее имя-"), 22, QStringLiteral("Tarvik")),
        memoLine(QStringLiteral("Оригинальное имя файла-"), 6, QStringLiteral("Tarvik.exe")),
        memoLine(QStringLiteral("Дата разработки-"), 22, QStringLiteral("Февраль 2006")),
        QStringLiteral(" "),
        QString(),
    };
}

QString aboutSentence()
{
    // Runs of blanks instead of line breaks. The panel carries the part of a
    // run that does not fit on one line over to the start of the next, so the
    // runs set each wrapped line into the middle of the panel.
    return blanks(120) + QStringLiteral("Tarvik  -  телефонный  справочник  граждан  и  организаций  города") + blanks(24)
           + QStringLiteral("Тальминска,   прилегающих   окрестностей") + blanks(43)
           + QStringLiteral("а   также   и   всего   Тальминского   района.");
}

}  // namespace tarvik::assets
