#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Tooltips with the program's own timing: shown after the pointer has rested
// on a control for `wakeUpMs`, hidden after `shownMs`, when the pointer
// leaves, on a click, and when a menu or dialog opens, so that a tooltip
// never covers one. The text is the control's toolTip(); Qt's own tooltip
// timing is switched off for the controls added here.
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

    // Watches the whole application for a window being shown.
    class WindowOpenings : public QObject {
    public:
        explicit WindowOpenings(DelayedToolTips& owner);
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        DelayedToolTips& owner_;
    };

    int shownMs_;
    QTimer wakeUp_;
    QPointer<QWidget> pending_;
    WindowOpenings windows_;
};
