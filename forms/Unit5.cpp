#include "forms/Unit5.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Поиск по неполным данным"));
    setFixedSize(292, 192);
}
