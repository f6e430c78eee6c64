#pragma once

#include <QDialog>

// The About screen (placeholder until its window is built).
class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }
};

extern TForm8* Form8;
