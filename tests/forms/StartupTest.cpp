// The start-up sequence run in-process: splash, the main window shown, the
// others made once its grid has painted, the end with exit code 0, and exit
// code 1 without a directory.
#include "app/Startup.h"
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
#include "directory/Table.h"
#include "store/open/OpenStore.h"
#include "platform/KeyboardLayouts.h"
#include "platform/MessageBoxes.h"
#include "errors/Error.h"
#include "support/RussianTexts.h"
#include "support/TempStore.h"
#include "platform/QtPrinting.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Fixture for running the whole program through runProgram. The tests act from the callbacks of
// StartupOptions, note what they see in locals or check it on the spot, and compare the rest once
// the run has returned. Unless a test installs its own answerer, each message box is answered with
// Ok and kept in boxes.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyboardLayouts::setCurrent(std::make_unique<InProcessLayouts>());
        setBoxAnswerer([this](const BoxRequest& request) {
            boxes.push_back(request);
            return BoxReply{BoxAnswer::Ok, {}};
        });
    }
    // The answerer set in SetUp captures this, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { setBoxAnswerer({}); }

    // Delivers press and release with sendEvent, which runs the handlers before it returns, so the
    // effect can be checked on the next line. The point is in the target's own coordinates, and
    // the release reports no button as still held.
    static void click(QWidget* target)
    {
        const QPointF at(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    // Which of the windows exist at a moment of the start-up.
    static QString existing()
    {
        QString names;
        // The array copies the window globals on each call, so the result is a snapshot of that
        // moment. Names come in the order of this list, not in the order of creation: with Form1
        // and Form6 set, the result is "1 6".
        const std::pair<const char*, const void*> windows[] = {
            {"1", Form1}, {"2", Form2}, {"3", Form3}, {"4", Form4},   {"5", Form5},   {"6", Form6},
            {"7", Form7}, {"8", Form8}, {"9", Form9}, {"10", Form10}, {"11", Form11},
        };
        for (const auto& [name, window] : windows) {
            if (window)
                names += QString::fromLatin1(name) + u' ';
        }
        return names.trimmed();
    }

    // Lets the event loop run until the main window's first paint has made
    // the other windows (the last made is the partial-search dialog).
    static void waitForOtherWindows()
    {
        // The number of rounds is bounded, so if Form5 never appears the wait ends and the
        // caller's expectations fail instead of the test hanging.
        for (int round = 0; round < 1000 && !Form5; ++round)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }

    TempStore store;
    std::vector<BoxRequest> boxes;
};

TEST_F(StartupTest, SplashFirstThenTheMainWindowThenTheOthersInOrderUntilItCloses)
{
    store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И И"), 51, 10, 5, QStringLiteral("ЛЕНИНА")),
                      TempStore::row(2, QStringLiteral("ПЕТРОВ П П"), 517, 3, 1, QStringLiteral("МИРА"))});
    store.setAsPhones();

    // Filled from callbacks while runProgram is running and compared after it returns.
    QString atSplashHidden, atSplashGone, atMainShown;
    QStringList dialogOrder;
    bool splashChecked = false, mainChecked = false;

    StartupOptions options;
    options.splashShown = [&](TForm6& splash) {
        splashChecked = true;
        // At this moment the splash is the sole window; even the main window has not been made.
        EXPECT_EQ(existing(), QStringLiteral("6"));
        EXPECT_TRUE(splash.isVisible());
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(splash.size(), QSize(633, 497));
        EXPECT_EQ(splash.Image1->geometry(), QRect(0, 0, 633, 497));
        EXPECT_EQ(splash.Image1->pixmap().size(), QSize(640, 503));
        // The timer has to be running with its full 3000 ms here. Its handler is then called
        // directly, so the test does not spend that time.
        EXPECT_TRUE(splash.Timer1->isActive());
        EXPECT_EQ(splash.Timer1->interval(), 3000);
        // The timer's tick ends the wait; the splash stays until the first
        // group of windows exists.
        splash.Timer1Timer();
        EXPECT_FALSE(splash.Timer1->isActive());
        EXPECT_TRUE(splash.isVisible());
        // The signal comes from the splash's destructor, so this records which window globals are
        // still set once the splash is going away. The lambda writes to a local by reference,
        // which holds because the splash dies before runProgram returns.
        QObject::connect(&splash, &QObject::destroyed, [&] { atSplashGone = existing(); });
        // Records which windows exist when the splash is first hidden. A local class cannot
        // capture the test's variables, so it is handed a pointer to the string.
        struct HideWatch : QObject {
            QString* seen;
            bool eventFilter(QObject*, QEvent* event) override
            {
                // An event filter runs before the widget handles the event. The emptiness test
                // keeps the first Hide: the snapshot then holds at least "6", so a later Hide
                // cannot overwrite it.
                if (event->type() == QEvent::Hide && seen->isEmpty())
                    *seen = existing();
                // Returning false passes the event on; true would swallow it before the splash saw
                // it.
                return false;
            }
        };
        auto* watch = new HideWatch;
        watch->seen = &atSplashHidden;
        // The splash owns the filter, which is therefore deleted along with it.
        watch->setParent(&splash);
        splash.installEventFilter(watch);
    };
    options.mainWindowShown = [&](TForm1& window) {
        mainChecked = true;
        // Taken before the wait below, so it shows the state on entry to the callback; the test
        // later checks just how it begins.
        atMainShown = existing();
        waitForOtherWindows();
        // children() lists objects in the order they were added to the parent, so keeping the
        // dialogs among them gives the order in which the windows were made.
        for (QObject* child : window.children()) {
            if (auto* dialog = qobject_cast<QDialog*>(child))
                dialogOrder << QString::fromLatin1(dialog->metaObject()->className());
        }
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.Table1->Active());
        EXPECT_EQ(window.Label1->text(), QStringLiteral("2  записей"));
        // Closing the main window is what lets runProgram return.
        window.close();
    };

    EXPECT_EQ(runProgram(options), 0);
    EXPECT_TRUE(splashChecked);
    EXPECT_TRUE(mainChecked);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tarvik"));
    // The other windows come once the main window has painted.
    EXPECT_EQ(atSplashHidden, QStringLiteral("1 6"));
    // Compared with "1 6" at the hide, the 6 has gone: the splash's global is already null when
    // destroyed is emitted, and no other window has been made yet.
    EXPECT_EQ(atSplashGone, QStringLiteral("1"));
    EXPECT_TRUE(atMainShown.startsWith(QStringLiteral("1")));
    // TForm5 comes last, which is why waitForOtherWindows can watch Form5 alone.
    EXPECT_EQ(dialogOrder, QStringList({"TForm7", "TForm8", "TForm9", "TForm11", "TForm10", "TForm2", "TForm3",
                                        "TForm4", "TForm5"}));
    // After the run each window global is null again, so a following run in the same process
    // starts from the same state.
    EXPECT_EQ(existing(), QString());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StartupTest, EachOtherWindowIsMadeOnceAtStartUpAndOpensModalOverTheMainWindowEachTime)
{
    store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И И"), 51, 10, 5, QStringLiteral("ЛЕНИНА"))});
    store.setAsPhones();
    // One menu command or button and the window it should open. The window is given as a function
    // because the globals are still null when the table below is built; it is called later, inside
    // the run.
    struct Opening {
        const char* command;
        void (TForm1::*open)();
        std::function<QWidget*()> window;  // the window's global
    };
    const Opening openings[] = {
        {"add", &TForm1::N3Click, [] { return static_cast<QWidget*>(Form3); }},
        {"edit", &TForm1::N4Click, [] { return static_cast<QWidget*>(Form2); }},
        {"partial search", &TForm1::N10Click, [] { return static_cast<QWidget*>(Form5); }},
        {"export", &TForm1::N26Click, [] { return static_cast<QWidget*>(Form10); }},
        {"author", &TForm1::N11Click, [] { return static_cast<QWidget*>(Form4); }},
        {"about", &TForm1::About1Click, [] { return static_cast<QWidget*>(Form8); }},
        {"licence", &TForm1::N21Click, [] { return static_cast<QWidget*>(Form9); }},
        {"picture", &TForm1::N19Click, [] { return static_cast<QWidget*>(Form7); }},
        {"calendar", &TForm1::SpeedButton6Click, [] { return static_cast<QWidget*>(Form11); }},
    };
    StartupOptions options;
    options.waitForSplash = false;
    options.mainWindowShown = [&](TForm1& main) {
        waitForOtherWindows();
        for (const Opening& opening : openings) {
            SCOPED_TRACE(opening.command);
            QWidget* first = opening.window();
            EXPECT_NE(first, nullptr) << "made at start-up";
            // The second round shows that closing the window did not destroy it and that the
            // command opens the same object again.
            for (int time = 0; time < 2; ++time) {
                QWidget* shown = nullptr;
                // Queued before the command because a modal window keeps the call from returning.
                // The timer fires inside the window's own event loop, notes the active modal
                // widget and closes it, and only then does the command return. If nothing opens
                // modal, shown is still null at the check.
                QTimer::singleShot(0, &main, [&] {
                    shown = QApplication::activeModalWidget();
                    if (shown)
                        shown->close();
                });
                (main.*opening.open)();
                ASSERT_NE(shown, nullptr) << "the window opened modal";
                EXPECT_EQ(shown->parentWidget(), &main);
                EXPECT_EQ(shown, first) << "the window made at start-up opens, every time";
            }
        }
        main.close();
    };
    EXPECT_EQ(runProgram(options), 0);
    EXPECT_EQ(existing(), QString());
}

// Every edit box of every window, read-only ones and the memo included,
// offers its right-click menu in Russian once the program has started.
TEST_F(StartupTest, EveryEditBoxMenuOfEveryWindowIsRussian)
{
    store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И И"), 51, 10, 5, QStringLiteral("ЛЕНИНА"))});
    store.setAsPhones();
    StartupOptions options;
    options.waitForSplash = false;
    // Counted so that a search finding no boxes cannot pass as success.
    int boxesSeen = 0;
    options.mainWindowShown = [&](TForm1& main) {
        waitForOtherWindows();
        // Built after the wait, since the globals are not all set before it. The splash, Form6, is
        // not in the list.
        const QWidget* windows[] = {Form1, Form2, Form3, Form4, Form5, Form7, Form8, Form9, Form10, Form11};
        for (const QWidget* window : windows) {
            ASSERT_NE(window, nullptr);
            SCOPED_TRACE(window->objectName().toStdString());
            // findChildren searches the whole tree below the window, so boxes nested in panels or
            // other widgets are included.
            for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
                ++boxesSeen;
                // The caller owns the menu that createStandardContextMenu returns, hence the
                // unique_ptr. The menu is examined without being shown.
                EXPECT_EQ(testing::notRussianItems(std::unique_ptr<QMenu>(box->createStandardContextMenu())),
                          QStringList())
                    << box->objectName().toStdString();
            }
            for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>()) {
                ++boxesSeen;
                EXPECT_EQ(testing::notRussianItems(std::unique_ptr<QMenu>(memo->createStandardContextMenu())),
                          QStringList());
            }
        }
        main.close();
    };
    EXPECT_EQ(runProgram(options), 0);
    EXPECT_GE(boxesSeen, 16);  // the main window's three, the dialogs' fifteen, the About memo
}

TEST_F(StartupTest, ABadValueOnTheFirstScreenIsToldOnceTheMainWindowStandsAndTheProgramGoesOn)
{
    store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И И"), 51, 10, 5, QStringLiteral("ЛЕНИНА")),
                      TempStore::row(2, QStringLiteral("ПЕТРОВ П П"), 517, 3, 1, QStringLiteral("МИРА"))});
    // One bad field in each row: text in NT of record 1 and a fraction in N of record 2. Two boxes
    // are therefore expected, in that order.
    store.damage(QStringLiteral("UPDATE Phones SET NT = 'abc' WHERE id = 1; UPDATE Phones SET N = 5.5 WHERE id = 2"));
    store.setAsPhones();

    QStringList mainWindowStoodAtBoxes;
    // Takes the place of the answerer from SetUp, so it must fill boxes itself. It also notes "1"
    // or "0" for whether the main window was visible when the box came.
    setBoxAnswerer([&](const BoxRequest& request) {
        boxes.push_back(request);
        mainWindowStoodAtBoxes << QString::number(Form1 && Form1->isVisible());
        return BoxReply{BoxAnswer::Ok, {}};
    });
    // No row count can be -1, so the comparison with 2 fails if the timer below never runs.
    int rowsShown = -1;
    StartupOptions options;
    options.splashShown = [](TForm6& splash) { splash.Timer1Timer(); };
    options.mainWindowShown = [&](TForm1& window) {
        // The zero timer puts the reading and the closing into the event loop, after this callback
        // has returned.
        QTimer::singleShot(0, &window, [&] {
            rowsShown = window.Table1->WindowRowCount();
            window.close();
        });
    };
    EXPECT_EQ(runProgram(options), 0);
    EXPECT_EQ(rowsShown, 2);
    // An ASSERT, because the lines below index boxes[0] and boxes[1].
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].kind, BoxRequest::Kind::Error);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("запись id=1 хранит в поле NT значение 'abc'")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("запись id=2 хранит в поле N значение 5.5")))
        << boxes[1].text.toStdString();
    EXPECT_EQ(mainWindowStoodAtBoxes, (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
}

TEST_F(StartupTest, AClickOnTheSplashHidesItAtOnce)
{
    // A directory with no rows still opens, and the main window then shows a count of 0.
    store.createWith({});
    store.setAsPhones();
    QString atSplashHidden;
    StartupOptions options;
    options.splashShown = [&](TForm6& splash) {
        // Unlike the timer's tick, which leaves the splash visible until the first windows exist,
        // a click stops the timer and hides the splash while it is still the only window.
        click(splash.Image1);
        EXPECT_FALSE(splash.Timer1->isActive());
        EXPECT_FALSE(splash.isVisible());
        atSplashHidden = existing();
    };
    options.mainWindowShown = [](TForm1& window) {
        EXPECT_EQ(window.Label1->text(), QStringLiteral("0  записей"));
        window.close();
    };
    EXPECT_EQ(runProgram(options), 0);
    EXPECT_EQ(atSplashHidden, QStringLiteral("6"));
}

TEST_F(StartupTest, WithoutADirectoryTheApplicationErrorEndsItWithOne)
{
    store.setAsPhones();  // names a file that does not exist
    QString storeMessage;
    try {
        // Opens the same missing directory directly to obtain the store's own message, which the
        // program's box is compared with further down.
        Table probe(openStore);
        probe.SetDatabaseName(QStringLiteral("phones"));
        probe.SetTableName(QStringLiteral("Phones"));
        probe.Open();
    } catch (const Error& failure) {
        storeMessage = failure.message();
    }
    // An empty text would make the endsWith check below true for any box.
    ASSERT_FALSE(storeMessage.isEmpty());

    bool mainShown = false;
    StartupOptions options;
    options.splashShown = [](TForm6& splash) { splash.Timer1Timer(); };
    options.mainWindowShown = [&](TForm1&) { mainShown = true; };
    EXPECT_EQ(runProgram(options), 1);

    EXPECT_FALSE(mainShown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxRequest::Kind::ApplicationError);
    EXPECT_TRUE(boxes[0].text.endsWith(storeMessage)) << boxes[0].text.toStdString();
    // Together with endsWith this shows that the box puts some text of its own in front of the
    // store's message.
    EXPECT_GT(boxes[0].text.size(), storeMessage.size());
    // The first start of a desk: where it looked, and how to make a directory there.
    EXPECT_TRUE(storeMessage.startsWith(QStringLiteral("Справочник не найден: %1; ").arg(store.path())))
        << storeMessage.toStdString();
    EXPECT_TRUE(storeMessage.contains(QStringLiteral("phonesdb create"))) << storeMessage.toStdString();
    EXPECT_TRUE(storeMessage.contains(QStringLiteral("phonesdb sample"))) << storeMessage.toStdString();
    EXPECT_EQ(existing(), QString());
    // Looks beyond the globals: a main window left visible would be found here even if Form1 were
    // null.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && qobject_cast<TForm1*>(window));
}

// --help and --version are answered on standard output without a display
// (a start of the windows would fail there), and both manual pages name every
// option and variable that --help names.
TEST(ProgramCommandLine, HelpAndVersionAnswerWithoutADisplayAndTheManualsSayTheSame)
{
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    headless.remove(QStringLiteral("DISPLAY"));
    headless.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Overwrites any inherited value, since a platform such as offscreen would let windows start
    // without a display.
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Runs the built program with one argument, requires a normal exit with code 0 within a
    // minute, and returns its standard output.
    auto run = [&](const QString& argument) {
        QProcess program;
        program.setProcessEnvironment(headless);
        program.start(QStringLiteral(TARVIK_PATH), {argument});
        EXPECT_TRUE(program.waitForFinished(60000)) << argument.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << argument.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << argument.toStdString();
        return QString::fromUtf8(program.readAllStandardOutput());
    };
    const QString help = run(QStringLiteral("--help"));
    EXPECT_EQ(run(QStringLiteral("-h")), help);
    // The pattern is anchored at both ends, so this line must be the whole output. The suffix is
    // optional: "1.01" matches, and so does "1.01+git12.3ab".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tarvik \\(Tarvik\\) 1\\.01(\\+git[0-9]+\\.[0-9a-f]+)?\n$"))
                    .match(run(QStringLiteral("--version")))
                    .hasMatch());

    QStringList named;
    // Group 1 takes options and group 2 the variables, addresses, commands and key. One of them is
    // empty in each match, so "--help" is read from group 1 and "phonesdb create" from group 2.
    QRegularExpressionMatchIterator found =
        QRegularExpression(QStringLiteral("(--?[a-z]+)\\b|(TARVIK_DB_PHONES|XDG_DATA_HOME|postgresql:/+|~/.pgpass|"
                                          "phonesdb [a-z]+|F1)"))
            .globalMatch(help);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        if (!named.contains(name))
            named << name;
    }
    // Makes sure the search really found names; with an empty list the loop over the manuals would
    // check nothing.
    for (const char* expected : {"--help", "-h", "--version", "TARVIK_DB_PHONES", "phonesdb create", "phonesdb sample"})
        EXPECT_TRUE(named.contains(QLatin1String(expected))) << expected;
    for (const char* page : {"/assets/man/tarvik.1", "/assets/man/ru/tarvik.1"}) {
        QFile file(QStringLiteral(TARVIK_SOURCE_DIR) + QLatin1String(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
        // Manual page source writes a hyphen as a backslash and hyphen, so "\-\-help" is turned
        // into "--help" before the names are looked up.
        const QString manual = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        for (const QString& name : named)
            EXPECT_TRUE(manual.contains(name)) << page << " does not say " << name.toStdString();
    }
}

}  // namespace
}  // namespace tarvik
