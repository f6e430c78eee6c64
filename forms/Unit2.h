#pragma once

#include <QDialog>

// The edit dialog (placeholder until its window is built).
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm2* Form2;
