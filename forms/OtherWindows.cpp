/*
 * Creates the secondary windows ahead of use, keeping those a command already made.
 */
#include "forms/OtherWindows.h"

#include "forms/Unit1.h"
#include "forms/Unit11.h"
#include "forms/Unit4.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"

void makeEveryWindow(TForm1* main)
{
    madeOnFirstUse(Form7, main);
    madeOnFirstUse(Form8, main);
    madeOnFirstUse(Form9, main);
    madeOnFirstUse(Form11, main);
    // The main window supplies the grid or table these dialogs need.
    main->ExportDialog();
    main->EditDialog();
    main->AddDialog();
    madeOnFirstUse(Form4, main);
    main->SearchDialog();
}
