#pragma once

#include <QDialog>

// The splash replay (placeholder until its window is built).
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm7* Form7;
