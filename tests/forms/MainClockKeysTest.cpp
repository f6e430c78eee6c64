// The first activation (focus, date, clock), the clock's life, and the keys
// F1 and Del.
#include "forms/KeyPressEdit.h"
#include "tests/forms/MainWindowFixture.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace tarvik {
namespace {

// Stands in for the desktop: records the documents it is asked to open.
class DocumentCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival and cleared by tests that need an exact count for each key press.
    QList<QUrl> opened;

public Q_SLOTS:
    // Called by name through the string given to setUrlHandler, so it has to remain a slot named
    // open that takes one QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

// Puts two replacements around the window: a handler for file links, so no real viewer starts, and
// a settable clock, so the time shown is predictable.
class MainClockKeysTest : public MainWindowTest {
protected:
    // The order matters: the base fixture comes first, and the form exists only after openTown, so
    // its time source is replaced last but still before any test activates the window.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        openTown();
        // Reads the member at each call, so a test moves the time simply by assigning to clock.
        form->now = [this] { return clock; };
    }

    void TearDown() override
    {
        // The handler refers to the catcher, a member of this fixture, so it is withdrawn before
        // that member is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        MainWindowTest::TearDown();
    }

    // Raises the timer's signal by name, so a test can step the clock without waiting a real
    // second.
    void tick() { QMetaObject::invokeMethod(form->ClockTimer, "timeout"); }

    // Day, month, hour, minute and second are all single digits, so a leading zero in any of them
    // would show: 08:03:09 must appear as 8 : 3 : 9.
    QDateTime clock{QDate(2007, 1, 5), QTime(8, 3, 9)};
    DocumentCatcher catcher;
};

TEST_F(MainClockKeysTest, FirstActivationWritesDateAndTimeWithoutLeadingZeros)
{
    form->FormActivate();
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("5.1.2007"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("8 : 3 : 9"));
    EXPECT_EQ(form->focusWidget(), form->Edit3);
    EXPECT_TRUE(form->ClockTimer->isActive());
    EXPECT_EQ(form->ClockTimer->interval(), 1000);
}

// The second tick crosses midnight: the time restarts at 0 : 0 : 0 on 3 April, while the date box
// keeps the day of the first activation, 2.4.2006.
TEST_F(MainClockKeysTest, TheClockRunsOnOverMidnightWhileTheDateStays)
{
    clock = QDateTime(QDate(2006, 4, 2), QTime(23, 59, 58));
    form->FormActivate();
    const std::pair<QDateTime, QString> ticks[] = {
        {QDateTime(QDate(2006, 4, 2), QTime(23, 59, 59)), QStringLiteral("23 : 59 : 59")},
        {QDateTime(QDate(2006, 4, 3), QTime(0, 0, 0)), QStringLiteral("0 : 0 : 0")},
        {QDateTime(QDate(2006, 4, 3), QTime(10, 20, 30)), QStringLiteral("10 : 20 : 30")},
    };
    for (const auto& [moment, shown] : ticks) {
        clock = moment;
        tick();
        EXPECT_EQ(form->Edit1->text(), shown);
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("2.4.2006"));
    }
    // Later activations change nothing.
    form->Edit3->clearFocus();
    form->FormActivate();
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("2.4.2006"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("10 : 20 : 30"));
}

TEST_F(MainClockKeysTest, TheClockStopsWithTheTable)
{
    form->FormActivate();
    table().Close();
    // The clock now stands at 8:03:14, so the unchanged 8 : 3 : 9 shows that the tick wrote
    // nothing once the table was closed.
    clock = clock.addSecs(5);
    tick();
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("8 : 3 : 9"));
    EXPECT_FALSE(form->ClockTimer->isActive());
}

TEST_F(MainClockKeysTest, ShowingTheWindowActivatesItOnce)
{
    showWindow();
    form->activateWindow();
    // Activation arrives through the event loop. The loop ends as soon as the date appears, and
    // the limit of 20 rounds turns a missing activation into a failed check and not a hang.
    for (int i = 0; i < 20 && form->Edit2->text().isEmpty(); ++i)
        QApplication::processEvents();
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("5.1.2007"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("8 : 3 : 9"));
}

TEST_F(MainClockKeysTest, F1OpensTheHelpPageFromTheGridTheFieldsAndTheBareWindow)
{
    const std::pair<const char*, QWidget*> targets[] = {
        {"grid", form->DBGrid1}, {"search box", form->Edit3}, {"date", form->Edit2},
        {"time", form->Edit1},   {"window", form.get()},
    };
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier,
                                               Qt::AltModifier};
    for (const auto& [what, target] : targets) {
        for (const Qt::KeyboardModifiers held : modifiers) {
            SCOPED_TRACE(testing::Message() << what << " " << int(held));
            // For the bare window the focus is taken from any child first, so the key is tested
            // with no control holding it.
            if (target != form.get())
                target->setFocus();
            else if (QWidget* focused = form->focusWidget())
                focused->clearFocus();
            // Each combination must open exactly one document, so leftovers from the previous one
            // are removed.
            catcher.opened.clear();
            sendKey(target, Qt::Key_F1, held);
            ASSERT_EQ(catcher.opened.size(), 1);
            EXPECT_TRUE(catcher.opened[0].isLocalFile());
            EXPECT_TRUE(catcher.opened[0].toLocalFile().endsWith(QStringLiteral("/Tarvik_v1.01.html")));
        }
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(table().RecordCount(), 7);
}

TEST_F(MainClockKeysTest, F1ElsewhereDoesNothingAndTheMenuOpensHelp)
{
    form->BitBtn1->setFocus();
    sendKey(form->BitBtn1, Qt::Key_F1);
    EXPECT_TRUE(catcher.opened.isEmpty());
    form->N23->trigger();
    // The list is not cleared after the button's F1, so a size of 1 covers both steps: nothing
    // from the key, one document from the menu.
    EXPECT_EQ(catcher.opened.size(), 1);
}

TEST_F(MainClockKeysTest, DelInTheSearchBoxEditsTheBoxOnly)
{
    form->Edit3->setText(QStringLiteral("ив"));
    // With the cursor at the start, Del removes the first letter and leaves the second. At the end
    // of the text it would have nothing to remove.
    form->Edit3->setCursorPosition(0);
    form->Edit3->setFocus();
    sendKey(form->Edit3, Qt::Key_Delete);
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("в"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(table().RecordCount(), 7);
}

}  // namespace
}  // namespace tarvik

#include "MainClockKeysTest.moc"
