#include "app/Startup.h"

#include "app/AfterFirstPaint.h"
#include "directory/Table.h"
#include "forms/OtherWindows.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/MessageBoxes.h"
#include "platform/QtTranslations.h"
#include "platform/WheelMessage.h"
#include "errors/Error.h"
#include "store/open/OpenStore.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace tarvik {

namespace {

// The hook and the font table belong to the application object: once each.
void prepareApplication()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    installWheelMessage();
    registerFontSubstitutions();
    installQtRussianTexts();
}

const QString OpenFailureLead = QStringLiteral("Не удалось открыть телефонный справочник: ");

}  // namespace

std::unique_ptr<Table> makeDirectoryTable()
{
    auto table = std::make_unique<Table>(openStore, QStringLiteral("Table1"));
    table->SetDatabaseName(QStringLiteral("phones"));
    table->SetTableName(QStringLiteral("Phones"));
    return table;
}

void forgetWindows()
{
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    Form7 = nullptr;
    Form8 = nullptr;
    Form9 = nullptr;
    Form10 = nullptr;
    Form11 = nullptr;
}

int runProgram(const StartupOptions& options)
{
    QCoreApplication::setApplicationName(QStringLiteral("Tarvik"));
    prepareApplication();

    auto splash = std::make_unique<TForm6>();
    Form6 = splash.get();
    Form6->showPainted();
    if (options.splashShown)
        options.splashShown(*Form6);
    if (options.waitForSplash) {
        while (Form6->Timer1->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // The main window opens the directory; if it cannot, nothing else is made.
    const std::unique_ptr<Table> table = makeDirectoryTable();
    std::unique_ptr<TForm1> mainWindow;
    try {
        mainWindow = std::make_unique<TForm1>(*table);
    } catch (const Error& failure) {
        ShowApplicationError(OpenFailureLead + failure.message());
    } catch (const std::exception& failure) {
        ShowApplicationError(OpenFailureLead + QString::fromLocal8Bit(failure.what()));
    }
    if (!mainWindow) {
        forgetWindows();
        splash.reset();
        return 1;
    }
    Form1 = mainWindow.get();

    Form6->hide();
    Form6 = nullptr;
    splash.reset();

    QObject::connect(Form1, &TForm1::closed, Form1, [] { QCoreApplication::exit(0); });
    Form1->show();
    Form1->activateWindow();
    // Every other window is made once at start-up, hidden, in its start-up
    // order; as soon as the grid has painted, so that the clerk sees the
    // directory first. A command that comes sooner makes its own window.
    afterFirstPaint(Form1, [] { makeEveryWindow(Form1); });
    if (options.mainWindowShown) {
        TForm1* shown = Form1;
        QTimer::singleShot(0, shown, [&options, shown] { options.mainWindowShown(*shown); });
    }
    QCoreApplication::exec();

    mainWindow.reset();
    forgetWindows();
    return 0;
}

int startProgram(int& argc, char** argv)
{
    Application application(argc, argv);
    return runProgram();
}

}  // namespace tarvik
