// The add dialog, the partial-data search and the clipboard export over the
// main window, for a person to compare with their layouts.
#include "shots/Shots.h"

#include "app/Startup.h"
#include "directory/Table.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/OtherWindows.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "platform/KeyboardLayouts.h"
#include "support/TempStore.h"
#include "widgets/Cp1251LineEdit.h"

#include <QProgressBar>

namespace tarvik::shots {

// Shows the main window over a store of two records, then takes the three dialogs one after
// another: open, fill in, save the picture through saveWithDesktop, close. Closing each before the
// next keeps it out of the following picture. The in-process keyboard layouts are installed before
// any window exists, and the store is set as phones before the directory table is made.
void dialogs(const QDir& folder)
{
    KeyboardLayouts::setCurrent(std::make_unique<InProcessLayouts>());
    TempStore store;
    store.createWith({TempStore::row(1, QStringLiteral("ПЕТРОВ П П"), 517, 3, 1, QStringLiteral("МИРА")),
                      TempStore::row(2, QStringLiteral("ИВАНОВ И И"), 51, 10, 5, QStringLiteral("ЛЕНИНА"))});
    store.setAsPhones();
    const auto directory = makeDirectoryTable();
    // The form is given the table by reference, so the table is declared first and is destroyed
    // after it.
    auto main = std::make_unique<TForm1>(*directory);
    main->move(200, 150);
    main->show();
    settle(300);

    auto* add = main->AddDialog();
    add->open();
    add->Edit1->setText(QStringLiteral("СИДОРОВА А П"));
    add->Edit2->setText(QStringLiteral("2345"));
    add->Edit3->setText(QStringLiteral("САДОВАЯ"));
    add->Edit4->setText(QStringLiteral("12"));
    add->Edit5->setText(QStringLiteral("7"));
    saveWithDesktop(*add, folder, QStringLiteral("form3-add"));
    add->close();

    auto* search = main->SearchDialog();
    search->open();
    search->Edit1->setText(QStringLiteral("ИВ"));
    search->Edit2->setText(QStringLiteral("ЛЕН"));
    search->Edit4->setText(QStringLiteral("10"));
    saveWithDesktop(*search, folder, QStringLiteral("form5-partial-search"));
    search->close();

    auto* exporter = main->ExportDialog();
    exporter->open();
    // No export is started; the bar is set by hand, and with this range 40 stands for 40 percent.
    exporter->pb->setRange(0, 100);
    exporter->pb->setValue(40);  // as it looks part-way through
    saveWithDesktop(*exporter, folder, QStringLiteral("form10-export"));
    exporter->close();

    main->close();
}

}  // namespace tarvik::shots
