#pragma once

// Runs the built phonesdb as its own process, where exit codes and standard
// input matter.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarvik::phonesdb::test {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runPhonesdb(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess tool;
    tool.start(QStringLiteral(PHONESDB_PATH), arguments);
    tool.waitForStarted();
    tool.write(input);
    tool.closeWriteChannel();
    ToolRun run;
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

// Writes `line` to a running `phonesdb shell` and returns its answer, one
// line (empty when none came within 10 s).
inline QByteArray answerTo(QProcess& shell, const QByteArray& line)
{
    shell.write(line);
    QByteArray answer;
    while (!answer.endsWith('\n') && shell.waitForReadyRead(10000))
        answer += shell.readAllStandardOutput();
    return answer;
}

}  // namespace tarvik::phonesdb::test
