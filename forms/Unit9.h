#pragma once

#include <QDialog>

// The licence text (placeholder until its window is built).
class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm9* Form9;
