#include "forms/Unit11.h"

TForm11* Form11 = nullptr;

TForm11::TForm11(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Календарь"));
    setFixedSize(505, 585);
}
