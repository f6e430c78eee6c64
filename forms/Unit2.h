#pragma once

#include "forms/FixedDialog.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QPushButton;

namespace tarvik {
class DataSource;
class DBEdit;
class Table;
}  // namespace tarvik

// The edit dialog "Редактирование активной записи": five boxes bound to the
// current record of the table it is given (the main window's). Nothing here stores the record:
// changes stay pending until the next operation that finishes them.
class TForm2 : public FixedDialog {
    Q_OBJECT
public:
    explicit TForm2(tarvik::Table& table, QWidget* parent = nullptr);
    ~TForm2() override;

    // Binds the dialog's data source to the directory table.
    void bind(tarvik::Table* table);

    tarvik::DataSource* DataSource1;  // Owned (Qt child).
    QLabel* Label1;
    tarvik::DBEdit* DBEdit2;  // FIO
    QLabel* Label3;
    tarvik::DBEdit* DBEdit1;  // NT
    QGroupBox* GroupBox1;
    tarvik::DBEdit* DBEdit5;  // Ul
    QLabel* Label4;
    tarvik::DBEdit* DBEdit4;  // Nko
    QLabel* Label2;
    tarvik::DBEdit* DBEdit3;  // Ndo
    QPushButton* Button1;
    QPushButton* Button2;

    void FormActivate();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createControls();

    QPointer<QWidget> lastFocus_;  // Not owned: the control focused at the last closing.
};

extern TForm2* Form2;
