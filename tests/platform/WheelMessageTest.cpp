// The wheel hook: one vertical wheel step, one arrow press for the focused widget.
#include "platform/WheelMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace tarvik;

namespace {

// Sends wheel events to widgets while WheelMessage filters the events of the whole application,
// and records what each widget receives. The fixture puts two recording widgets in one window:
// focused has the focus, and other stands under the wheel. A press that arrives at focused
// therefore shows that the hook goes by focus and not by the wheel's target. The wheel counters
// tell whether the original event was held back or passed on.
struct Press {
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers;
};

class RecordingWidget : public QWidget {
public:
    RecordingWidget() { setFocusPolicy(Qt::StrongFocus); }

    std::vector<Press> presses;
    int releases = 0;
    int wheels = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        presses.push_back({event->key(), event->text(), event->modifiers()});
    }
    void keyReleaseEvent(QKeyEvent*) override { ++releases; }
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        // Accepting keeps the event from travelling on to the parent window.
        event->accept();
    }
};

class WheelMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qApp->installEventFilter(&hook);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&focused);
        layout->addWidget(&other);
        window.show();
        // A widget becomes the application's focus widget only in an active window, so the window
        // is shown and activated before the focus is set.
        QApplication::setActiveWindow(&window);
        focused.setFocus();
        QCoreApplication::processEvents();
    }

    QWheelEvent wheel(QPoint angleDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, phase,
                           false);
    }

    WheelMessage hook;
    // Declared before the two widgets it becomes parent of. Members are destroyed in reverse, so
    // the children detach first; otherwise the window would try to delete them itself.
    QWidget window;
    RecordingWidget focused;
    RecordingWidget other;  // the widget under the pointer
};

TEST_F(WheelMessageTest, VerticalStepBecomesOneArrowPressForTheFocusedWidget)
{
    ASSERT_EQ(QApplication::focusWidget(), &focused);
    struct Case {
        const char* name;
        QPoint delta;
        Qt::ScrollPhase phase;
        std::optional<int> key;  // none: the wheel event goes on untouched
    };
    // Only the direction of the step matters: 1, 120 and 360 each give a single Up. Zero on both
    // axes gives Down, but zero vertical with a horizontal part is left alone.
    const std::vector<Case> cases = {
        {"forward", {0, 120}, Qt::NoScrollPhase, Qt::Key_Up},
        {"back", {0, -120}, Qt::NoScrollPhase, Qt::Key_Down},
        {"zero counts as back", {0, 0}, Qt::NoScrollPhase, Qt::Key_Down},
        {"smallest forward", {0, 1}, Qt::NoScrollPhase, Qt::Key_Up},
        {"smallest back", {0, -1}, Qt::NoScrollPhase, Qt::Key_Down},
        {"several notches at once", {0, 360}, Qt::NoScrollPhase, Qt::Key_Up},
        {"diagonal is vertical", {40, -120}, Qt::NoScrollPhase, Qt::Key_Down},
        {"mid-gesture step", {0, 15}, Qt::ScrollUpdate, Qt::Key_Up},
        {"horizontal left alone", {120, 0}, Qt::NoScrollPhase, std::nullopt},
        {"horizontal back left alone", {-120, 0}, Qt::NoScrollPhase, std::nullopt},
    };
    for (const Case& c : cases) {
        for (QWidget* target : {static_cast<QWidget*>(&other), &window}) {
            focused.presses.clear();
            focused.wheels = other.wheels = 0;
            QWheelEvent event = wheel(c.delta, c.phase);
            QApplication::sendEvent(target, &event);

            if (c.key) {
                ASSERT_EQ(focused.presses.size(), 1u) << c.name;
                const Press& press = focused.presses[0];
                EXPECT_EQ(press.key, *c.key) << c.name;
                EXPECT_TRUE(press.text.isEmpty());
                EXPECT_EQ(press.modifiers, Qt::NoModifier);
                EXPECT_EQ(other.wheels + focused.wheels, 0) << c.name << ": the wheel itself must not scroll";
            } else {
                EXPECT_TRUE(focused.presses.empty()) << c.name;
                // The window is a plain QWidget without a counter, so a passed-on wheel can be
                // checked only on other.
                if (target == &other) {
                    EXPECT_EQ(other.wheels, 1) << c.name;
                }
            }
        }
    }
    EXPECT_EQ(focused.releases, 0);
    EXPECT_TRUE(other.presses.empty());
}

TEST_F(WheelMessageTest, GestureMarkersWithoutAStepAreNotKeys)
{
    // The same zero delta that means Down without a phase must give no key when it merely opens or
    // ends a gesture.
    for (Qt::ScrollPhase phase : {Qt::ScrollBegin, Qt::ScrollEnd}) {
        QWheelEvent event = wheel({0, 0}, phase);
        QApplication::sendEvent(&other, &event);
    }
    EXPECT_TRUE(focused.presses.empty());
}

TEST_F(WheelMessageTest, NothingHappensWithoutAFocusedWidget)
{
    focused.clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QWheelEvent event = wheel({0, -120});
    QApplication::sendEvent(&other, &event);
    EXPECT_TRUE(focused.presses.empty());
    EXPECT_TRUE(other.presses.empty());
    // The vertical wheel is swallowed even when there is no widget to take the key.
    EXPECT_EQ(other.wheels, 0);
}

}  // namespace
