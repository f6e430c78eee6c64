#include "forms/OtherWindows.h"

#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"

void makeEveryWindow(TForm1* main)
{
    madeOnFirstUse(Form7, main);
    madeOnFirstUse(Form8, main);
    madeOnFirstUse(Form9, main);
    madeOnFirstUse(Form11, main);
    madeOnFirstUse(Form10, main);
    madeOnFirstUse(Form2, main);
    madeOnFirstUse(Form3, main);
    madeOnFirstUse(Form4, main);
    madeOnFirstUse(Form5, main);
}
