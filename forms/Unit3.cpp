#include "forms/Unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Добавление новой записи"));
    setFixedSize(289, 228);
}
