// Every vertical wheel step becomes one Up or Down arrow press for the
// focused widget; the wheel itself never scrolls anything.
#include "platform/WheelMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace tarvik {

namespace {

bool isVerticalStep(const QWheelEvent& wheel)
{
    const QPoint delta = wheel.angleDelta();
    if (delta.y() != 0)
        return true;
    if (delta.x() != 0)
        return false;  // horizontal wheel: left alone
    // A delta of 0 is a step back, but the begin and end markers of a
    // touchpad gesture carry no step at all.
    return wheel.phase() != Qt::ScrollBegin && wheel.phase() != Qt::ScrollEnd;
}

}  // namespace

bool WheelMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto& wheel = *static_cast<QWheelEvent*>(event);
    if (!isVerticalStep(wheel))
        return false;

    // The first sighting (the window, or the widget for a wheel sent straight
    // to it) converts and swallows the event, so it is never converted twice.
    event->accept();
    if (QWidget* focused = QApplication::focusWidget()) {
        const int key = wheel.angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
        QKeyEvent press(QEvent::KeyPress, key, QGuiApplication::keyboardModifiers());
        QApplication::sendEvent(focused, &press);
    }
    return true;
}

void installWheelMessage()
{
    // Owned by the application object.
    qApp->installEventFilter(new WheelMessage(qApp));
}

}  // namespace tarvik
