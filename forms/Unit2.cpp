#include "forms/Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Редактирование активной записи"));
    setFixedSize(309, 213);
}
