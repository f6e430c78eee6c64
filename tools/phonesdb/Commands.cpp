/*
 * Carries one invocation from its arguments to an exit status. runCommandLine parses and works in
 * two separate try blocks, so bad arguments end in status 2 and failed work in status 1. run()
 * resolves the database path and picks the command; the helpers above it serve commands that write
 * a stream of output or can fail without an exception. Results go to standard output and
 * complaints to standard error, which keeps redirected CSV free of messages.
 */
#include "tools/phonesdb/Commands.h"

#include "directory/Table.h"
#include "errors/Error.h"
#include "store/Store.h"
#include "store/open/OpenStore.h"
#include "tools/phonesdb/CommandLine.h"
#include "tools/phonesdb/HistoryCommands.h"
#include "tools/phonesdb/StoreCheck.h"
#include "tools/phonesdb/StoreFiles.h"
#include "tools/phonesdb/TableShell.h"
#include "tools/phonesdb/WaitingInput.h"

#include <QFile>
#include <QTextStream>

#include <unistd.h>
#include <cstdio>

namespace tarvik::phonesdb {
namespace {

enum ExitStatus { kDone = 0, kFailed = 1, kBadArguments = 2 };

// Writes UTF-8 whatever the locale. The flush after each text keeps messages in the order of the
// calls when both streams lead to the same terminal.
void printTo(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

QString databasePath(const Invocation& invocation)
{
    return invocation.db ? *invocation.db : resolveDatabaseLocation(QStringLiteral("phones"));
}

int runShell(const QString& path)
{
    Table table(openStore);
    table.SetDatabasePath(path);
    QTextStream out(stdout);
    // The callback pushes out answers still buffered in out. It holds out by reference, so out
    // must be declared before input and outlive it.
    WaitingInput input(STDIN_FILENO, [&out] { out.flush(); });
    QTextStream in(&input);
    TableShell shell(table, out);
    shell.run(in);
    // The answers must leave the buffer before a complaint is printed, or the complaint could
    // appear ahead of them.
    out.flush();
    // The open failure is tested first, so at most one complaint is printed.
    if (shell.openFailed()) {
        printTo(stderr, QStringLiteral("phonesdb: %1: справочник не открылся\n").arg(shownLocation(path)));
        return kFailed;
    }
    if (shell.changePending()) {
        printTo(stderr, QStringLiteral("phonesdb: ввод кончился, а изменённая запись не сохранена (нет post): "
                                       "изменение потеряно\n"));
        return kFailed;
    }
    return kDone;
}

int runCheck(const QString& path, bool repair)
{
    const CheckReport report = checkStore(path, repair);
    // The whole report is printed before the faults are judged, so a failing check still lists
    // what it found.
    printTo(stdout, report.lines.join(u'\n') + u'\n');
    if (report.faults > 0) {
        printTo(stderr, QStringLiteral("phonesdb: %1: найдено неисправностей: %2\n").arg(shownLocation(path)).arg(report.faults));
        return kFailed;
    }
    return kDone;
}

int runExport(const QString& path, Encoding encoding)
{
    QFile out;
    // The CSV goes out as bytes through QFile, so the chosen encoding reaches the stream
    // unconverted. QFile does not own a handle opened this way, and stdout stays open after it.
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw Error(QStringLiteral("не удалось открыть стандартный вывод"));
    std::int64_t unreadable = 0;
    exportCsv(path, encoding, out, &unreadable);
    // Writes are buffered, so a full disk may show up only here. Without this test a cut-off
    // export would end with status 0.
    if (!out.flush())
        throw Error(QStringLiteral("не удалось записать вывод: %1").arg(out.errorString()));
    // Unreadable values are only a warning: the CSV is already written and the status stays 0.
    if (unreadable > 0) {
        printTo(stderr, QStringLiteral("phonesdb: значений, которых поля не могут вместить: %1; выведены пустыми "
                                       "(числа) или как прочитались (тексты); phonesdb check их перечисляет\n")
                            .arg(unreadable));
    }
    return kDone;
}

int runHistory(const QString& path, const Invocation& invocation)
{
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw Error(QStringLiteral("не удалось открыть стандартный вывод"));
    const QString said = listOrPruneHistory(path, invocation.history, invocation.encoding, out);
    if (!out.flush())
        throw Error(QStringLiteral("не удалось записать вывод: %1").arg(out.errorString()));
    // Printed after the flush, so the text follows any CSV bytes instead of landing among them.
    printTo(stdout, said);
    return kDone;
}

int run(const Invocation& invocation)
{
    const QString path = databasePath(invocation);
    if (invocation.command == u"create") {
        createStore(path);
        printTo(stdout, QStringLiteral("создан пустой справочник %1\n").arg(shownLocation(path)));
    } else if (invocation.command == u"sample") {
        writeSampleStore(path, invocation.count, invocation.seed);
        printTo(stdout,
                QStringLiteral("создан справочник %1: %2 абонентов\n").arg(shownLocation(path)).arg(invocation.count));
    } else if (invocation.command == u"import") {
        const std::int64_t added = importCsv(invocation.file, path, invocation.encoding);
        printTo(stdout, QStringLiteral("добавлено записей: %1\n").arg(added));
    } else if (invocation.command == u"export") {
        return runExport(path, invocation.encoding);
    } else if (invocation.command == u"check") {
        return runCheck(path, invocation.repair);
    } else if (invocation.command == u"copy") {
        const std::int64_t copied = copyStore(*invocation.from, *invocation.to);
        printTo(stdout, QStringLiteral("скопировано записей: %1\n").arg(copied));
    } else if (invocation.command == u"history") {
        return runHistory(path, invocation);
    } else if (invocation.command == u"undo") {
        printTo(stdout, undoChange(path, invocation.file, invocation.history.force));
    } else if (invocation.command == u"shell") {
        return runShell(path);
    }
    // Commands that get here report failure by exception only, so arriving means the work is done.
    // The name needs no final else, because the parser lets through only names from its table.
    return kDone;
}

}  // namespace

int runCommandLine(const QStringList& arguments)
{
    Invocation invocation;
    try {
        invocation = parseCommandLine(arguments);
    } catch (const UsageError& error) {
        printTo(stderr, QStringLiteral("phonesdb: %1\n").arg(error.message()));
        return kBadArguments;
    }
    // Help is answered before run(), so it does not resolve or open a database.
    if (invocation.help) {
        printTo(stdout, usageText(invocation.command));
        return kDone;
    }
    try {
        return run(invocation);
    } catch (const Error& error) {
        // Line breaks become spaces to keep the promise of one line on standard error.
        printTo(stderr, QStringLiteral("phonesdb: %1\n").arg(QString(error.message()).replace(u'\n', u' ')));
    } catch (const std::exception& error) {
        printTo(stderr, QStringLiteral("phonesdb: %1\n").arg(QString::fromUtf8(error.what()).replace(u'\n', u' ')));
    }
    // Both handlers fall through to this status.
    return kFailed;
}

}  // namespace tarvik::phonesdb
