#pragma once

#include <QDialog>

// The author screen (placeholder until its window is built).
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm4* Form4;
