#pragma once

#include <QDialog>

// The add dialog (placeholder until its window is built).
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm3* Form3;
