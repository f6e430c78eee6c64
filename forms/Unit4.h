#pragma once

#include "forms/InfoScreen.h"

class QLabel;

// The author screen: the author's photograph and six lines about the author.
// It has no title-bar buttons; a click on the photograph closes it.
class TForm4 : public InfoScreen {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    // Controls, owned by the window.
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;

    void Image1Click();
    void Label1Click();  // shared by the six labels

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool shownBefore_ = false;
};

extern TForm4* Form4;
