#include "forms/InfoScreen.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

void centreOnDesktop(QWidget& screen)
{
    if (const QScreen* desktop = QGuiApplication::primaryScreen())
        screen.move(desktop->availableGeometry().center() - screen.rect().center());
}

bool isClickOn(const QObject* control, const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease || !control->isWidgetType())
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const auto* widget = static_cast<const QWidget*>(control);
    return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}
