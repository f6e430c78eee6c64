// The data grid and the edit dialog over a small town, for a person to look at.
#include "shots/Shots.h"

#include "directory/Table.h"
#include "store/open/OpenStore.h"
#include "forms/Unit2.h"
#include "support/TempStore.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSource.h"

namespace tarvik::shots {

namespace {

// Pictures a small made-up directory in two saved images, one of the grid and one of the edit
// dialog. The forty generated records go into a temporary store, a Table opens it, and a
// DataSource carries the table to the grid; the dialog takes the same table directly.
std::vector<Record> town()
{
    const QStringList names = {QStringLiteral("ИВАНОВ И.И."), QStringLiteral("АПТЕКА №1"),
                               QStringLiteral("ПЕТРОВА А.С."), QStringLiteral("ШКОЛА №2"),
                               QStringLiteral("СИДОРЕНКО В.П."), QStringLiteral("ЁЛКИН Ю.А.")};
    const QStringList streets = {QStringLiteral("МИРА"), QStringLiteral("ЛЕНИНА"), QStringLiteral("САДОВАЯ"),
                                 QStringLiteral("40 ЛЕТ ПОБЕДЫ")};
    std::vector<Record> rows;
    for (int n = 1; n <= 40; ++n) {
        // The remainders cycle the lists at different lengths. Record 3 gets the name ШКОЛА №2,
        // 21000 + 111 = 21111, then 1 + 3 = 4, a blank because 3 divides by 3, and the street 40
        // ЛЕТ ПОБЕДЫ.
        rows.push_back(TempStore::row(n, names[n % names.size()], 21000 + 37 * n, 1 + n % 17,
                                      n % 3 ? std::optional<int>(n % 60) : std::nullopt, streets[n % streets.size()]));
    }
    return rows;
}

}  // namespace

void gridAndEditDialog(const QDir& folder)
{
    TempStore store;
    store.createWith(town());
    Table table(openStore);
    table.SetDatabasePath(store.path());
    table.Open();
    DataSource source;
    source.SetDataSet(&table);

    QWidget window;
    window.setGeometry(100, 100, 690, 300);
    // The window is the parent of this stack object, so it must be declared first: locals die in
    // reverse order, and a parent that died first would delete its child itself.
    DBGrid grid(&window);
    grid.setGeometry(0, 10, 689, 281);
    grid.SetDataSource(&source);
    window.show();
    grid.setFocus();
    table.MoveBy(4);
    settle(400);
    save(grid, folder, QStringLiteral("grid"));

    TForm2 dialog(table, &window);
    dialog.show();
    settle(400);
    save(dialog, folder, QStringLiteral("edit-dialog"));
    dialog.close();
    // Detaches the table while the grid, the source and the table all still exist.
    source.SetDataSet(nullptr);
}

}  // namespace tarvik::shots
