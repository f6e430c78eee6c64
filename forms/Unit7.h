#pragma once

#include "forms/InfoScreen.h"

class DelayedToolTips;
class QLabel;

// The splash replay: the start-up picture again, without a frame and without
// a timer. It stays until the picture is clicked.
class TForm7 : public InfoScreen {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    QLabel* Image1;  // Owned by the window.

    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    DelayedToolTips* toolTips_;  // Owned by the window.
    bool shownBefore_ = false;
};

extern TForm7* Form7;
