/*
 * Gives the information screens their fixed size, their handling of Esc and maximising, and the
 * test for a click that they share. Centring is left to centreFrame, which allows for the window's
 * frame.
 */
#include "forms/InfoScreen.h"

#include "forms/FramePlacement.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

void InfoScreen::fitToContent(QSize clientSize)
{
    fitted_ = true;
    setFixedSize(clientSize);
}

void InfoScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A window manager may still offer to maximise a window of fixed size: the
// screen stays as it is.
void InfoScreen::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Clearing only the maximised bit keeps the other states. The change raises this event again,
    // but the bit is then off, so it ends there.
    if (fitted_ && event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void centreOnDesktop(QWidget& screen)
{
    if (const QScreen* desktop = QGuiApplication::primaryScreen())
        centreFrame(screen, desktop->availableGeometry());
}

bool isClickOn(const QObject* control, const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease || !control->isWidgetType())
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const auto* widget = static_cast<const QWidget*>(control);
    // The pressed widget receives the release even when the pointer has left it, so the position,
    // in its own coordinates, must be checked.
    return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}
