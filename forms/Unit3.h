#pragma once

#include "forms/FixedDialog.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace tarvik {
class Cp1251LineEdit;
class Table;
}  // namespace tarvik

// The add dialog "Добавление новой записи": stores one new subscriber in the
// table it is given (the main window's) and rewrites the record-count line
// through `showCount`. It stays open after an add, with what was typed, so
// the user may add again.
class TForm3 : public FixedDialog {
    Q_OBJECT
public:
    // Shows `count` records with the words `suffix` in the count line.
    using CountLine = std::function<void(int count, const QString& suffix)>;

    TForm3(tarvik::Table& table, CountLine showCount, QWidget* parent = nullptr);
    ~TForm3() override;

    QLabel* Label1;
    tarvik::Cp1251LineEdit* Edit1;  // name
    QLabel* Label3;
    tarvik::Cp1251LineEdit* Edit2;  // telephone
    QGroupBox* GroupBox1;
    QLabel* Label5;
    tarvik::Cp1251LineEdit* Edit3;  // street
    QLabel* Label2;
    tarvik::Cp1251LineEdit* Edit4;  // house
    QLabel* Label4;
    tarvik::Cp1251LineEdit* Edit5;  // apartment
    QPushButton* Button1;
    QPushButton* Button2;

    void FormActivate();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();

    tarvik::Table& table_;  // Not owned: the table the records go to.
    CountLine showCount_;
};

extern TForm3* Form3;
