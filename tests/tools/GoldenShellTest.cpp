// The table driven through `phonesdb shell`: each tests/tools/golden/NAME.in
// runs against a fresh store made from golden/phones.csv, and its standard
// output must equal NAME.out line for line, on a file and on the server.
// Lines "@2<TAB>command" go to a second shell on the same store, running at
// the same time (a second program); each line is then answered before the
// next is sent, and the second shell's answers are marked "@2<TAB>" alike.
#include "support/EngineStore.h"
#include "tools/ToolProcess.h"
#include "tools/phonesdb/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

constexpr QByteArrayView kSecond = "@2\t";

// The answer of a running shell to one command line: one line, or for
// `rows` and `view` the lines up to "end".
QByteArray answerOf(QProcess& shell, const QByteArray& command)
{
    const bool severalLines = command == "view" || command.startsWith("rows");
    const auto complete = [&](const QByteArray& answer) {
        if (!answer.endsWith('\n'))
            return false;
        return !severalLines || answer == "end\n" || answer.endsWith("\nend\n") || answer.startsWith("error: ");
    };
    QByteArray answer = answerTo(shell, command + '\n');
    while (!complete(answer) && shell.waitForReadyRead(10000))
        answer += shell.readAllStandardOutput();
    return answer;
}

struct ShellsRun {
    QByteArray out;
    bool endedWell = true;  // both shells exited 0
};

ShellsRun runTwoShells(const QString& store, const QByteArray& script)
{
    QProcess shells[2];
    for (QProcess& shell : shells) {
        shell.start(QStringLiteral(PHONESDB_PATH), {QStringLiteral("shell"), QStringLiteral("--db"), store});
        shell.waitForStarted();
    }
    ShellsRun run;
    for (const QByteArray& line : script.split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith(kSecond)) {
            const QByteArray answers = answerOf(shells[1], line.sliced(kSecond.size()));
            for (const QByteArray& answer : answers.first(std::max<qsizetype>(0, answers.size() - 1)).split('\n'))
                run.out += kSecond.toByteArray() + answer + '\n';
        } else {
            run.out += answerOf(shells[0], line);
        }
    }
    for (QProcess& shell : shells) {
        shell.closeWriteChannel();
        run.endedWell = shell.waitForFinished(60000) && shell.exitCode() == 0 && run.endedWell;
    }
    return run;
}

using storetest::EngineKind;

class GoldenShell : public ::testing::TestWithParam<std::tuple<std::string, EngineKind>> {};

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

    QByteArray out;
    if (script.startsWith(kSecond) || script.contains("\n" + kSecond.toByteArray())) {
        const ShellsRun run = runTwoShells(store, script);
        EXPECT_TRUE(run.endedWell);
        out = run.out;
    } else {
        const ToolRun run = runPhonesdb({QStringLiteral("shell"), QStringLiteral("--db"), store}, script);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        out = run.out;
    }
    const QList<QByteArray> got = out.split('\n');
    const QList<QByteArray> want = expected.split('\n');
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QByteArray g = i < got.size() ? got[i] : QByteArray("<missing>");
        const QByteArray w = i < want.size() ? want[i] : QByteArray("<missing>");
        ASSERT_EQ(g.toStdString(), w.toStdString()) << name.toStdString() << ".out line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenShell,
                         ::testing::Combine(::testing::ValuesIn(goldenScripts()),
                                            ::testing::Values(EngineKind::File, EngineKind::Server)),
                         [](const auto& test) {
                             return std::get<0>(test.param) + storetest::engineName(std::get<1>(test.param));
                         });

}  // namespace
}  // namespace tarvik::phonesdb::test
