#include "forms/Unit9.h"

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Лицензионное соглашение"));
    setFixedSize(681, 345);
}
