// The tooltips' timing: a rest counts from the pointer's last movement over
// the control or any part of it, a tooltip up stays while the pointer moves
// on, and every new rest over the same control shows it again.
#include "forms/DelayedToolTips.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

class DelayedToolTipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        control->setGeometry(10, 10, 300, 200);
        tips.add(control, QStringLiteral("Двойной щелчок для редактирования"));
        window.show();
        QApplication::processEvents();
        control->setAttribute(Qt::WA_UnderMouse);
        wakeUp = tips.findChild<QTimer*>(QStringLiteral("wakeUp"));
        ASSERT_NE(wakeUp, nullptr);
    }
    void TearDown() override { tipRunsOut(); }

    // The tooltip's time is up: it goes at once (hideText() lets it linger).
    static void tipRunsOut()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->inherits("QTipLabel"))
                window->hide();
        }
    }

    void enter()
    {
        QEnterEvent event(QPointF(50, 50), QPointF(50, 50), QPointF(control->mapToGlobal(QPoint(50, 50))));
        QApplication::sendEvent(control, &event);
    }
    // A move over `part` (the control itself or its viewport).
    void move(QWidget* part, QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(part->mapToGlobal(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(part, &event);
    }
    // The pointer has stayed put until the wake-up time ran out.
    void restEnds()
    {
        ASSERT_TRUE(wakeUp->isActive());
        wakeUp->stop();
        QMetaObject::invokeMethod(wakeUp, "timeout");
    }

    QWidget window;
    QPlainTextEdit* control = new QPlainTextEdit(&window);  // a scroll area: the pointer moves on its viewport
    DelayedToolTips tips{500, 2500};
    QTimer* wakeUp = nullptr;
};

TEST_F(DelayedToolTipsTest, ARestCountsFromTheLastMovement)
{
    enter();
    ASSERT_TRUE(wakeUp->isActive());
    EXPECT_EQ(wakeUp->interval(), 500);
    QThread::msleep(300);  // no events: the timer cannot run out meanwhile
    move(control->viewport(), QPoint(60, 40));
    // Counted afresh from the move, not from the entry 300 ms before.
    EXPECT_GT(wakeUp->remainingTime(), 250);
    EXPECT_FALSE(QToolTip::isVisible());

    restEnds();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Двойной щелчок для редактирования"));
}

TEST_F(DelayedToolTipsTest, EachNewRestOverTheSameControlShowsTheTooltipAgain)
{
    enter();
    restEnds();
    ASSERT_TRUE(QToolTip::isVisible());
    // Moving on while it is up leaves it as it is.
    move(control->viewport(), QPoint(70, 40));
    move(control, QPoint(80, 45));
    EXPECT_FALSE(wakeUp->isActive());
    EXPECT_TRUE(QToolTip::isVisible());

    for (int rest = 0; rest < 3; ++rest) {
        SCOPED_TRACE(rest);
        tipRunsOut();
        ASSERT_FALSE(QToolTip::isVisible());
        move(control->viewport(), QPoint(90 + rest * 10, 50));
        EXPECT_FALSE(QToolTip::isVisible()) << "not before the pointer rests";
        restEnds();
        EXPECT_TRUE(QToolTip::isVisible());
    }

    // A click puts it away; the next rest brings it back.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(90, 50), QPointF(control->viewport()->mapToGlobal(QPoint(90, 50))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control->viewport(), &press);
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_FALSE(wakeUp->isActive());
    move(control->viewport(), QPoint(95, 50));
    restEnds();
    EXPECT_TRUE(QToolTip::isVisible());
}

TEST_F(DelayedToolTipsTest, MovesOverAControlWithoutATooltipStartNoRest)
{
    QPlainTextEdit* plain = new QPlainTextEdit(&window);
    plain->setGeometry(10, 220, 100, 60);
    plain->show();
    plain->installEventFilter(&tips);
    move(plain->viewport(), QPoint(10, 10));
    move(plain, QPoint(10, 10));
    EXPECT_FALSE(wakeUp->isActive());
}

}  // namespace
