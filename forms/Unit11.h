#pragma once

#include <QDialog>

// The calendar (placeholder until its window is built).
class TForm11 : public QDialog {
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm11* Form11;
