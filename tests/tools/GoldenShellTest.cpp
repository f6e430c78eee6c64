// The table driven through `phonesdb shell`: each tests/tools/golden/NAME.in
// runs against a fresh store made from golden/phones.csv, and its standard
// output must equal NAME.out line for line, on a file and on the server.
#include "support/EngineStore.h"
#include "tools/ToolProcess.h"
#include "tools/phonesdb/StoreFiles.h"

#include <QDir>
#include <QFile>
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

using storetest::Engine;

class GoldenShell : public ::testing::TestWithParam<std::tuple<std::string, Engine>> {};

TEST_P(GoldenShell, PrintsTheExpectedLines)
{
    const QString name = QString::fromStdString(std::get<0>(GetParam()));
    SKIP_WITHOUT_SERVER(std::get<1>(GetParam()));
    storetest::EngineStore temp(std::get<1>(GetParam()));
    const QString store = temp.location();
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

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenShell,
                         ::testing::Combine(::testing::ValuesIn(goldenScripts()),
                                            ::testing::Values(Engine::File, Engine::Server)),
                         [](const auto& test) {
                             return std::get<0>(test.param) + storetest::engineName(std::get<1>(test.param));
                         });

}  // namespace
}  // namespace tarvik::phonesdb::test
