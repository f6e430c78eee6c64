#include "forms/Unit10.h"

TForm10* Form10 = nullptr;

TForm10::TForm10(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Экспорт данных в другие приложения"));
    setFixedSize(346, 153);
}
