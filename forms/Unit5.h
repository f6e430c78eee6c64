#pragma once

#include "forms/FixedDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace tarvik {
class Cp1251LineEdit;
class Table;
}  // namespace tarvik

// The partial-data search "Поиск по неполным данным": narrows the table it
// is given (the main window's) to the subscribers matching whatever the user
// knows of the name and the address. The filter stays on after the dialog
// closes.
class TForm5 : public FixedDialog {
    Q_OBJECT
public:
    explicit TForm5(tarvik::Table& table, QWidget* parent = nullptr);
    ~TForm5() override;

    QLabel* Label1;
    tarvik::Cp1251LineEdit* Edit1;  // name
    QGroupBox* GroupBox1;
    QLabel* Label3;
    tarvik::Cp1251LineEdit* Edit2;  // street
    QLabel* Label2;
    tarvik::Cp1251LineEdit* Edit4;  // house
    QLabel* Label4;
    tarvik::Cp1251LineEdit* Edit5;  // apartment
    QPushButton* Button1;
    QPushButton* Button2;

    void FormActivate();
    void FormClose() override;
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();

    tarvik::Table& table_;  // Not owned: the table the search narrows.
};

extern TForm5* Form5;
