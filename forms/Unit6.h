#pragma once

#include <QDialog>

// The start-up splash (placeholder until its window is built).
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm6* Form6;
