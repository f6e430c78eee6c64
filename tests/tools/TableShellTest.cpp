// What the golden scripts cannot show: values that hold line breaks or TABs
// stay on one line, and scripts written with CR LF line ends read the same.
#include "support/TempStore.h"
#include "tools/QtPrinting.h"
#include "tools/phonesdb/TableShell.h"
#include "store/open/OpenStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

namespace tarvik::phonesdb {
namespace {

QString runScript(const QString& storePath, QString script)
{
    Table table(openStore);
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

// `help` lists every command with its arguments, each line a word the shell
// takes, and both manual pages describe each of them.
TEST(TableShell, HelpListsEveryCommandAndTheManualsDescribeEach)
{
    TempStore store;
    store.createEmpty();
    QStringList lines = runScript(store.path(), QStringLiteral("help\n")).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeLast(), QStringLiteral("end"));
    ASSERT_GE(lines.size(), 30);
    QStringList words;
    for (const QString& line : lines) {
        const QString word = line.section(u'\t', 0, 0);
        words << word;
        // Said with one argument too many, a known word is told its count, never "unknown".
        const QString answer = runScript(store.path(), line.section(QStringLiteral("\t# "), 0, 0) + QStringLiteral("\tx\n"));
        EXPECT_TRUE(answer.startsWith(QStringLiteral("error: '%1' takes").arg(word))) << answer.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("\t# "))) << line.toStdString();
    }
    for (const char* required : {"open", "post", "locate", "filter", "help"})
        EXPECT_TRUE(words.contains(QLatin1String(required))) << required;

    for (const char* page : {"/assets/man/phonesdb.1", "/assets/man/ru/phonesdb.1"}) {
        QFile file(QStringLiteral(TARVIK_SOURCE_DIR) + QLatin1String(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
        const QString manual = QString::fromUtf8(file.readAll());
        for (const QString& word : words) {
            const QRegularExpression entry(QStringLiteral("^\\.B[IR]? (.*\\W)?%1\\b").arg(word),
                                           QRegularExpression::MultilineOption);
            EXPECT_TRUE(entry.match(manual).hasMatch()) << page << " does not describe the shell command " << word.toStdString();
        }
    }
}

}  // namespace
}  // namespace tarvik::phonesdb
