#include "forms/DelayedToolTips.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

DelayedToolTips::DelayedToolTips(int wakeUpMs, int shownMs, QObject* parent)
    : QObject(parent), shownMs_(shownMs)
{
    wakeUp_.setSingleShot(true);
    wakeUp_.setInterval(wakeUpMs);
    connect(&wakeUp_, &QTimer::timeout, this, &DelayedToolTips::show);
}

void DelayedToolTips::add(QWidget* control, const QString& text)
{
    control->setToolTip(text);
    control->setToolTipDuration(shownMs_);
    control->installEventFilter(this);
    // Parts of the control (a scroll area's viewport) would ask Qt for the
    // tooltip on their own.
    const auto parts = control->findChildren<QWidget*>();
    for (QWidget* part : parts)
        part->installEventFilter(this);
}

bool DelayedToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;  // Qt's own wake-up delay is not ours
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->toolTip().isEmpty())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        pending_ = control;
        wakeUp_.start();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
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
    QToolTip::showText(QCursor::pos(), control->toolTip(), control, control->rect(), shownMs_);
}
