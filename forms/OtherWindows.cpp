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

TForm2* editDialogOver(TForm1* main)
{
    return madeOnFirstUse(Form2, main, *main->Table1);
}

TForm3* addDialogOver(TForm1* main)
{
    return madeOnFirstUse(Form3, main, *main->Table1,
                          [main](int count, const QString& suffix) { main->ShowCountLine(count, suffix); });
}

TForm5* searchDialogOver(TForm1* main)
{
    return madeOnFirstUse(Form5, main, *main->Table1);
}

TForm10* exportDialogOver(TForm1* main)
{
    return madeOnFirstUse(Form10, main, *main->DBGrid1);
}

void makeEveryWindow(TForm1* main)
{
    madeOnFirstUse(Form7, main);
    madeOnFirstUse(Form8, main);
    madeOnFirstUse(Form9, main);
    madeOnFirstUse(Form11, main);
    exportDialogOver(main);
    editDialogOver(main);
    addDialogOver(main);
    madeOnFirstUse(Form4, main);
    searchDialogOver(main);
}
