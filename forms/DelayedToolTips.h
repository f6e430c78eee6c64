#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class QWidget;

// Tooltips with the program's own timing: shown once the pointer has rested
// on a control for `wakeUpMs` (counted from its last movement, so a pointer
// moving across the control shows nothing yet), hidden after `shownMs`, when
// the pointer leaves, on a click, and when a menu or dialog opens, so that a
// tooltip never covers one. Each new rest over the same control shows it
// again. The text is the control's toolTip(); Qt's own tooltip timing is
// switched off for the controls added here.
class DelayedToolTips : public QObject {
    Q_OBJECT
public:
    DelayedToolTips(int wakeUpMs, int shownMs, QObject* parent = nullptr);

    void add(QWidget* control, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void putAway();
    // The pointer moved onto or over `control`: its rest starts now.
    void restartRest(QWidget* control);
    // The control added here that `watched` is, or is a part of.
    QWidget* controlOf(QObject* watched) const;

    // Watches the whole application for a window being shown.
    class WindowOpenings : public QObject {
    public:
        explicit WindowOpenings(DelayedToolTips& owner);
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        DelayedToolTips& owner_;
    };

    int shownMs_;
    QTimer wakeUp_;  // a child named "wakeUp": the rest under way
    QPointer<QWidget> pending_;
    QPointer<QWidget> shownFor_;  // the control whose tooltip was shown last
    QSet<const QObject*> controls_;
    WindowOpenings windows_;
};
