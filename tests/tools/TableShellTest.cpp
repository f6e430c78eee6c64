// What the golden scripts cannot show: values that hold line breaks or TABs
// stay on one line, and scripts written with CR LF line ends read the same.
#include "support/TempStore.h"
#include "tools/QtPrinting.h"
#include "tools/phonesdb/TableShell.h"

#include <QTextStream>
#include <gtest/gtest.h>

namespace tarvik::phonesdb {
namespace {

QString runScript(const QString& storePath, QString script)
{
    Table table;
    table.SetDatabasePath(storePath);
    QString output;
    QTextStream out(&output);
    QTextStream in(&script);
    TableShell(table, out).run(in);
    out.flush();
    return output;
}

TEST(TableShell, KeepsEachRecordOnOneLine)
{
    TempStore store;
    store.createWith({TempStore::row(1, QStringLiteral("A\tB\nC\rD"), 5, {}, {}, QStringLiteral("УЛ. МИРА"))});
    EXPECT_EQ(runScript(store.path(), QStringLiteral("open\ncurrent\nwindow\t2\nrows\n")),
              QStringLiteral("ok\n1\tA\\tB\\nC\\rD\t5\t\t\tУЛ. МИРА\nok\n>\t1\tA\\tB\\nC\\rD\t5\t\t\tУЛ. МИРА\nend\n"));
}

TEST(TableShell, ReadsCrLfScripts)
{
    TempStore store;
    store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 5, 1, 2, QString())});
    EXPECT_EQ(runScript(store.path(), QStringLiteral("# comment\r\nopen\r\n\r\nlocate\tFIO\tив\tci,pk\r\ncurrent\r\n")),
              QStringLiteral("ok\ntrue\n1\tИВАНОВ\t5\t1\t2\t\n"));
}

}  // namespace
}  // namespace tarvik::phonesdb
