// Not a check: shows the data grid and the edit dialog on a real display and
// saves pictures of them for a person to look at. Run through
// tests/widgets/shots/make-widget-shots.sh, which sets TARVIK_SHOTS_DIR.
#include "widgets/BoundTable.h"

#include "forms/Unit2.h"
#include "support/Shots.h"
#include "platform/Fonts.h"
#include "widgets/DBGrid.h"

#include <QDir>

namespace tarvik::testing {
namespace {

using shots::settle;

// Builds forty rows whose values cycle by remainder, so the same picture comes out each time. Row
// 1 gets "АПТЕКА №1", telephone 21037, house 2, apartment 1 and "ЛЕНИНА". A row whose number
// divides by three has no apartment, which puts blank cells in the grid as well.
std::vector<Record> town()
{
    const QStringList names = {QStringLiteral("ИВАНОВ И.И."), QStringLiteral("АПТЕКА №1"),
                               QStringLiteral("ПЕТРОВА А.С."), QStringLiteral("ШКОЛА №2"),
                               QStringLiteral("СИДОРЕНКО В.П."), QStringLiteral("ЁЛКИН Ю.А.")};
    const QStringList streets = {QStringLiteral("МИРА"), QStringLiteral("ЛЕНИНА"), QStringLiteral("САДОВАЯ"),
                                 QStringLiteral("40 ЛЕТ ПОБЕДЫ")};
    std::vector<Record> rows;
    for (int n = 1; n <= 40; ++n) {
        rows.push_back(TempStore::row(n, names[n % names.size()], 21000 + 37 * n, 1 + n % 17,
                                      n % 3 ? std::optional<int>(n % 60) : std::nullopt, streets[n % streets.size()]));
    }
    return rows;
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for, so an
// ordinary run opens no windows here.
TEST(EditDialogShots, DISABLED_SaveGridAndDialog)
{
    const QDir folder(qEnvironmentVariable("TARVIK_SHOTS_DIR", QDir::tempPath()));
    registerFontSubstitutions();
    BoundTable bound(town());

    QWidget window;
    window.setGeometry(100, 100, 690, 300);
    DBGrid grid(&window);
    grid.setGeometry(0, 10, 689, 281);
    grid.SetDataSource(&bound.source);
    window.show();
    grid.setFocus();
    bound.table->MoveBy(4);
    settle(400);
    // save returns false when the file cannot be written, for example when the folder does not
    // exist. That is all this checks; how the picture looks is left to the person.
    EXPECT_TRUE(grid.grab().save(folder.filePath(QStringLiteral("grid.png"))));

    // Declared after the window that is its parent, so it is destroyed first and the parent never
    // tries to delete an object on the stack.
    TForm2 dialog(&window);
    dialog.bind(bound.table.get());
    dialog.show();
    settle(400);
    EXPECT_TRUE(dialog.grab().save(folder.filePath(QStringLiteral("edit-dialog.png"))));
    dialog.close();
}

}  // namespace
}  // namespace tarvik::testing
