// The main window's dialogs, each given the table or grid it works on.
#include "forms/OtherWindows.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"

TForm2* TForm1::EditDialog()
{
    return madeOnFirstUse(Form2, this, *Table1);
}

TForm3* TForm1::AddDialog()
{
    return madeOnFirstUse(Form3, this, *Table1,
                          [this](int count, const QString& suffix) { ShowCountLine(count, suffix); });
}

TForm5* TForm1::SearchDialog()
{
    return madeOnFirstUse(Form5, this, *Table1);
}

TForm10* TForm1::ExportDialog()
{
    return madeOnFirstUse(Form10, this, *DBGrid1);
}
