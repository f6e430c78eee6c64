#pragma once

#include <QDialog>

// The clipboard export (placeholder until its window is built).
class TForm10 : public QDialog {
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm10* Form10;
