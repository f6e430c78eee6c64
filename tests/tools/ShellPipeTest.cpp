// `phonesdb shell` driven line by line through pipes: its answers are held
// back only while more input is at hand, so each one arrives before the
// next line is written.
#include "support/TempStore.h"
#include "tools/ToolProcess.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace tarvik::phonesdb {
namespace {

TEST(ShellPipe, AnswersEachLineBeforeTheNextIsWritten)
{
    TempStore store;
    store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 5, 1, 2, QString()),
                      TempStore::row(2, QStringLiteral("ПЕТРОВ"), 6, 1, 3, QString())});
    QProcess shell;
    shell.start(QStringLiteral(PHONESDB_PATH), {QStringLiteral("shell"), QStringLiteral("--db"), store.path()});
    ASSERT_TRUE(shell.waitForStarted());
    const struct {
        const char* line;
        const char* answer;
    } steps[] = {
        {"open\n", "ok\n"},
        {"count\n", "2\n"},
        {"# a comment answers nothing\nnext\n", "ok\n"},
        {"eof\n", "false\n"},
        {"bogus\n", "error: unknown command 'bogus' (help lists the commands)\n"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(test::answerTo(shell, step.line), QByteArray(step.answer)) << step.line;
    }
    shell.closeWriteChannel();
    EXPECT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0);
}

}  // namespace
}  // namespace tarvik::phonesdb
