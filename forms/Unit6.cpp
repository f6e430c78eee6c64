#include "forms/Unit6.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Form6"));
    setFixedSize(633, 497);
}
