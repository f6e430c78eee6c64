#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The start-up splash: the town picture, borderless and centred, shown while
// the directory opens. Start-up waits while Timer1 is on: 3000 ms from
// creation, or until the picture is clicked.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Timer1Timer();
    void Image1Click();

    // Shows the splash and paints it at once, without waiting for the event loop.
    void showPainted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm6* Form6;
