// The table driven through `phonesdb shell`: each tests/tools/golden/NAME.in
// runs against a fresh store made from golden/phones.csv, and its standard
// output must equal NAME.out line for line.
#include "tools/ToolProcess.h"
#include "tools/phonesdb/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarvik::phonesdb::test {
namespace {

QString goldenFolder()
{
    return QStringLiteral(TARVIK_SOURCE_DIR "/tests/tools/golden");
}

std::vector<std::string> goldenScripts()
{
    std::vector<std::string> names;
    for (const QString& file : QDir(goldenFolder()).entryList({QStringLiteral("*.in")}, QDir::Files, QDir::Name))
        names.push_back(file.chopped(3).toStdString());
    return names;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

class GoldenShell : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenShell, PrintsTheExpectedLines)
{
    const QString name = QString::fromStdString(GetParam());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("phones.sqlite"));
    createStore(store);
    importCsv(goldenFolder() + QStringLiteral("/phones.csv"), store, Encoding::Utf8);

    const QByteArray script = readFile(goldenFolder() + u'/' + name + QStringLiteral(".in"));
    const QByteArray expected = readFile(goldenFolder() + u'/' + name + QStringLiteral(".out"));
    ASSERT_FALSE(script.isEmpty()) << name.toStdString();
    ASSERT_FALSE(expected.isEmpty()) << "no " << name.toStdString() << ".out";

    const ToolRun run = runPhonesdb({QStringLiteral("shell"), QStringLiteral("--db"), store}, script);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> got = run.out.split('\n');
    const QList<QByteArray> want = expected.split('\n');
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QByteArray g = i < got.size() ? got[i] : QByteArray("<missing>");
        const QByteArray w = i < want.size() ? want[i] : QByteArray("<missing>");
        ASSERT_EQ(g.toStdString(), w.toStdString()) << name.toStdString() << ".out line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenShell, ::testing::ValuesIn(goldenScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace tarvik::phonesdb::test
