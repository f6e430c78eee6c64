#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Tooltips with the program's own timing: shown after the pointer has rested
// on a control for `wakeUpMs`, hidden after `shownMs` or when the pointer
// leaves. The text is the control's toolTip(); Qt's own tooltip timing is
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

    int shownMs_;
    QTimer wakeUp_;
    QPointer<QWidget> pending_;
};
