#include "forms/Unit7.h"

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Заставка"));
    setFixedSize(641, 505);
}
