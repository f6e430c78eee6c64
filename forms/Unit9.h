#pragma once

#include "forms/InfoScreen.h"

class QListWidget;

// The licence agreement, one line of text per list item.
class TForm9 : public InfoScreen {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);

    QListWidget* ListBox1;  // Owned by the window.

    static constexpr int ItemHeight = 16;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shownBefore_ = false;
};

extern TForm9* Form9;
