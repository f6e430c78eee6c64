#pragma once

#include <QDialog>

// The partial-data search (placeholder until its window is built).
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm5* Form5;
