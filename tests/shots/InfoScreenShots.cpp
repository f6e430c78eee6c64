// Each information screen, for a person to compare with its layout.
#include "shots/Shots.h"

#include "forms/Unit11.h"
#include "forms/Unit4.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"

#include <QCursor>

namespace tarvik::shots {

namespace {

void saveScreen(QDialog& screen, const QDir& folder, const QString& name)
{
    screen.open();
    saveWithDesktop(screen, folder, name);
    screen.close();
}

}  // namespace

void infoScreens(const QDir& folder)
{
    TForm4 author;
    saveScreen(author, folder, QStringLiteral("form4-author"));
    TForm8 about;
    saveScreen(about, folder, QStringLiteral("form8-about"));
    TForm9 licence;
    saveScreen(licence, folder, QStringLiteral("form9-licence"));
    // Sized to its list: the maximise command leaves it as it is.
    licence.open();
    settle(300);
    licence.showMaximized();
    saveWithDesktop(licence, folder, QStringLiteral("form9-licence-maximise"));
    licence.close();

    TForm11 calendar;
    calendar.open();
    settle(300);
    calendar.MonthCalendar1->setSelection(QDate(2006, 5, 10), QDate(2006, 5, 24));
    settle(200);
    save(calendar, folder, QStringLiteral("form11-calendar"));
    calendar.close();

    // The splash replay with its tooltip: rest the pointer on the picture.
    TForm7 splash;
    splash.open();
    settle(300);
    QCursor::setPos(splash.mapToGlobal(QPoint(320, 300)));
    settle(900);
    saveDesktop(folder, QStringLiteral("form7-splash-desktop"));
    save(splash, folder, QStringLiteral("form7-splash"));
    splash.close();
}

}  // namespace tarvik::shots
