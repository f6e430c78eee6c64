// Not a check: shows each information screen on a real display and saves a
// picture of it, for a person to compare with the layout. Run through
// tests/forms/shots/make-info-shots.sh, which sets TARVIK_SHOTS_DIR.
#include "forms/Unit11.h"
#include "forms/Unit4.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "platform/Fonts.h"
#include "support/Shots.h"

#include <QCursor>

namespace tarvik {
namespace {

using shots::settle;

void save(QDialog& screen, const QDir& folder, const QString& name)
{
    screen.open();
    shots::saveWithDesktop(screen, folder, name);
    screen.close();
}

TEST(InfoScreenShots, DISABLED_SaveEachScreen)
{
    const QString target = qEnvironmentVariable("TARVIK_SHOTS_DIR");
    ASSERT_FALSE(target.isEmpty()) << "set TARVIK_SHOTS_DIR";
    const QDir folder(target);
    registerFontSubstitutions();

    TForm4 author;
    save(author, folder, QStringLiteral("form4-author"));
    TForm8 about;
    save(about, folder, QStringLiteral("form8-about"));
    TForm9 licence;
    save(licence, folder, QStringLiteral("form9-licence"));
    // Sized to its list: the maximise command leaves it as it is.
    licence.open();
    settle(300);
    licence.showMaximized();
    shots::saveWithDesktop(licence, folder, QStringLiteral("form9-licence-maximise"));
    licence.close();

    TForm11 calendar;
    calendar.open();
    settle(300);
    MonthCalendar* months = calendar.MonthCalendar1;
    months->setSelection(QDate(2006, 5, 10), QDate(2006, 5, 24));
    settle(200);
    EXPECT_TRUE(calendar.grab().save(folder.filePath(QStringLiteral("form11-calendar.png"))));
    calendar.close();

    // The splash replay with its tooltip: rest the pointer on the picture.
    TForm7 splash;
    splash.open();
    settle(300);
    QCursor::setPos(splash.mapToGlobal(QPoint(320, 300)));
    settle(900);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath(QStringLiteral("form7-splash-desktop.png"))));
    EXPECT_TRUE(splash.grab().save(folder.filePath(QStringLiteral("form7-splash.png"))));
    splash.close();
}

}  // namespace
}  // namespace tarvik
