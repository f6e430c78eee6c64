#include "forms/DelayedToolTips.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

DelayedToolTips::DelayedToolTips(int wakeUpMs, int shownMs, QObject* parent)
    : QObject(parent), shownMs_(shownMs), wakeUp_(this), windows_(*this)
{
    wakeUp_.setObjectName(QStringLiteral("wakeUp"));
    wakeUp_.setSingleShot(true);
    wakeUp_.setInterval(wakeUpMs);
    connect(&wakeUp_, &QTimer::timeout, this, &DelayedToolTips::show);
}

void DelayedToolTips::add(QWidget* control, const QString& text)
{
    control->setToolTip(text);
    control->setToolTipDuration(shownMs_);
    control->installEventFilter(this);
    control->setMouseTracking(true);
    controls_.insert(control);
    // Parts of the control (a scroll area's viewport) would ask Qt for the
    // tooltip on their own, take its clicks and see the pointer move.
    const auto parts = control->findChildren<QWidget*>();
    for (QWidget* part : parts) {
        part->installEventFilter(this);
        part->setMouseTracking(true);
    }
}

QWidget* DelayedToolTips::controlOf(QObject* watched) const
{
    for (QObject* object = watched; object; object = object->parent()) {
        if (controls_.contains(object))
            return static_cast<QWidget*>(object);
    }
    return nullptr;
}

void DelayedToolTips::restartRest(QWidget* control)
{
    // A tooltip up for this control stays as it is while the pointer moves on it.
    if (shownFor_ == control && QToolTip::isVisible())
        return;
    pending_ = control;
    wakeUp_.start();
}

void DelayedToolTips::putAway()
{
    wakeUp_.stop();
    pending_ = nullptr;
    if (QToolTip::isVisible())
        QToolTip::hideText();
}

bool DelayedToolTips::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        return true;  // Qt's own wake-up delay is not ours
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
        putAway();  // a click on any part of the control
        return false;
    default:
        break;
    }
    QWidget* control = controlOf(watched);
    if (!control || control->toolTip().isEmpty())
        return false;
    if (event->type() == QEvent::MouseMove) {
        restartRest(control);
        return false;
    }
    if (watched != control)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        restartRest(control);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        if (pending_ == control) {
            wakeUp_.stop();
            pending_ = nullptr;
        }
        if (QToolTip::isVisible())
            QToolTip::hideText();
        break;
    default:
        break;
    }
    return false;
}

void DelayedToolTips::show()
{
    QWidget* control = pending_;
    if (!control || !control->isVisible() || !control->underMouse())
        return;
    // Resting under an open menu or another window's modal dialog is not
    // resting on the control.
    if (QApplication::activePopupWidget())
        return;
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != control->window())
        return;
    QToolTip::showText(QCursor::pos(), control->toolTip(), control, control->rect(), shownMs_);
    shownFor_ = control;
}

// ---- Menus and dialogs opening -------------------------------------------------

DelayedToolTips::WindowOpenings::WindowOpenings(DelayedToolTips& owner) : owner_(owner)
{
    qApp->installEventFilter(this);
}

// Any window coming up (a menu, a dialog, a message box), other than a
// tooltip's own, puts the tooltip away.
bool DelayedToolTips::WindowOpenings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    if (widget->isWindow() && widget->windowType() != Qt::ToolTip)
        owner_.putAway();
    return false;
}
