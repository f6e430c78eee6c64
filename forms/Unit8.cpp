#include "forms/Unit8.h"

TForm8* Form8 = nullptr;

TForm8::TForm8(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tarvik"));
    setFixedSize(561, 577);
}
