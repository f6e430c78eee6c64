// The tool's command line: what it accepts, usage on --help, exit status 2
// with one line for bad arguments and 1 for failed work.
#include "support/TempStore.h"
#include "tools/QtPrinting.h"
#include "tools/ToolProcess.h"
#include "tools/phonesdb/CommandLine.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tarvik::phonesdb {
namespace {

using test::runPhonesdb;
using test::ToolRun;

// The parser is called directly for what it accepts; everything else runs the built tool as a
// process and judges it by exit code, standard output and standard error. Where a command touches
// a store, the test then opens that store itself to see what was left in it. Several checks
// compare exact text, so a changed message, usage text or version format has to be changed here
// too.
TEST(CommandLine, ReadsEachCommandsOptions)
{
    // Covers both ways to give a value, "--count=1000000" and "--seed 7".
    const Invocation sample = parseCommandLine({"sample", "--db", "/x/p.sqlite", "--count=1000000", "--seed", "7"});
    EXPECT_EQ(sample.command, QStringLiteral("sample"));
    EXPECT_EQ(sample.db, QStringLiteral("/x/p.sqlite"));
    EXPECT_EQ(sample.count, 1000000);
    EXPECT_EQ(sample.seed, 7u);

    // With no --db the field stays empty instead of taking a default path, so the choice of store
    // is made later.
    const Invocation defaults = parseCommandLine({"sample"});
    EXPECT_FALSE(defaults.db);
    EXPECT_EQ(defaults.count, 812);

    // The file is a bare argument and is still recognised after an option and its value.
    const Invocation import = parseCommandLine({"import", "--encoding", "windows-1251", "in.csv"});
    EXPECT_EQ(import.file, QStringLiteral("in.csv"));
    EXPECT_EQ(import.encoding, Encoding::Windows1251);

    EXPECT_TRUE(parseCommandLine({"check", "--repair"}).repair);
    // The parser only records the wish for help.
    EXPECT_TRUE(parseCommandLine({"shell", "--help"}).help);
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
}

TEST(CommandLine, BadArgumentsExitWithStatusTwoAndOneLine)
{
    // In turn: no command or an unknown one, options or arguments the command does not take, a
    // missing, non-numeric, negative or too large value (3000000000 is above 2147483647), an empty
    // path, no file or two files, an unknown encoding, and a value given to a plain switch.
    const QList<QStringList> cases = {
        {},
        {"nosuch"},
        {"create", "--count", "5"},
        {"create", "extra"},
        {"sample", "--count"},
        {"sample", "--count", "many"},
        {"sample", "--count", "-1"},
        {"sample", "--count", "3000000000"},
        {"sample", "--seed", "-3"},
        {"sample", "--db="},
        {"import"},
        {"import", "a.csv", "b.csv"},
        {"import", "a.csv", "--encoding", "koi8-r"},
        {"export", "--repair"},
        {"check", "--repair=yes"},
        {"shell", "--db"},
    };
    for (const QStringList& arguments : cases) {
        const ToolRun run = runPhonesdb(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        // Standard output stays empty, so a script reading it never takes an error for data.
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("phonesdb: ")) << run.err.toStdString();
    }
}

TEST(CommandLine, HelpPrintsTheUsageOfEachCommand)
{
    for (const char* command : {"create", "sample", "import", "export", "check", "shell"}) {
        const ToolRun run = runPhonesdb({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_TRUE(run.out.startsWith(QByteArray("phonesdb ") + command)) << run.out.toStdString();
    }
    const ToolRun all = runPhonesdb({QStringLiteral("--help")});
    EXPECT_EQ(all.exitCode, 0);
    for (const char* command : {"create", "sample", "import", "export", "check", "shell"})
        EXPECT_TRUE(all.out.contains(QByteArray("phonesdb ") + command)) << command;
}

// Both manual pages name every command, option and connection-string form
// that --help names, and --version answers with the build's number.
TEST(CommandLine, TheManualsSayWhatHelpSays)
{
    const ToolRun help = runPhonesdb({QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0);
    const QString usage = QString::fromUtf8(help.out);
    QStringList named;
    // The alternatives have one group each: a command after "phonesdb ", a long option, or a
    // connection form. A match fills exactly one, so "phonesdb sample" gives "sample" through the
    // first and "--repair" comes through the second.
    QRegularExpressionMatchIterator found =
        QRegularExpression(QStringLiteral("phonesdb ([a-z]+)|(--[a-z0-9-]+)|(postgresql:/+|host=|TARVIK_DB_PHONES|"
                                          "XDG_DATA_HOME|~/.pgpass|PGPASSWORD|Unix)"))
            .globalMatch(usage);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        for (int group = 1; group <= 3; ++group) {
            // A name repeated in the usage is kept once.
            if (!match.captured(group).isEmpty() && !named.contains(match.captured(group)))
                named << match.captured(group);
        }
    }
    // Guards the pattern itself: if it stopped matching the usage, the list would be empty and the
    // manual checks below would pass without checking anything.
    for (const char* expected : {"copy", "shell", "--from", "--repair", "--version", "postgresql:///", "Unix"})
        EXPECT_TRUE(named.contains(QLatin1String(expected))) << expected;

    for (const char* page : {"/assets/man/phonesdb.1", "/assets/man/ru/phonesdb.1"}) {
        QFile file(QStringLiteral(TARVIK_SOURCE_DIR) + QLatin1String(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
        // Manual page source writes a hyphen as \-, so \-\-repair has to become --repair before it
        // can be found.
        const QString manual = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        for (const QString& name : named)
            EXPECT_TRUE(manual.contains(name)) << page << " does not say " << name.toStdString();
    }

    const ToolRun version = runPhonesdb({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The part after 1.01 is optional: both "1.01" and a form such as "1.01+git12.3af" pass.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^phonesdb \\(Tarvik\\) 1\\.01(\\+git[0-9]+\\.[0-9a-f]+)?\n$"))
                    .match(QString::fromUtf8(version.out))
                    .hasMatch())
        << version.out.toStdString();
}

TEST(CommandLine, FailedWorkExitsWithStatusOneAndOneLine)
{
    TempStore store;
    store.createEmpty();
    const QString missing = store.folder() + QStringLiteral("/missing.sqlite");
    // The first two fail because the store file already exists, the next two because theirs does
    // not, and the last because there is no CSV file to read.
    const QList<QStringList> cases = {
        {"create", "--db", store.path()},
        {"sample", "--db", store.path(), "--count", "3"},
        {"export", "--db", missing},
        {"check", "--db", missing},
        {"import", store.folder() + QStringLiteral("/none.csv"), "--db", store.path()},
    };
    for (const QStringList& arguments : cases) {
        const ToolRun run = runPhonesdb(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // A failed export or check must not leave a new file at the path it was given, as SQLite does
    // when opened with the create flag.
    EXPECT_FALSE(QFile::exists(missing));
    // The refused sample must not have added its three records to the existing store.
    EXPECT_EQ(store.open()->count(), 0);
}

// Whatever fails with a server's connection string (no server there, a
// string libpq cannot read), nothing the tool prints holds its password.
TEST(CommandLine, NoFailurePrintsThePasswordOfAConnectionString)
{
    // The first two are well formed but name a socket folder that does not exist. The others have
    // a port that is not a number, a quote that never closes, and the password among the query
    // parameters beside an invalid sslmode. They take different error paths, and libpq's own
    // messages can quote parts of the string.
    const QStringList locations = {
        QStringLiteral("postgresql://clerk:Secret42@/phones?host=/nonexistent"),
        QStringLiteral("host=/nonexistent password=Secret42 dbname=phones"),
        QStringLiteral("postgresql://clerk:Secret42@db:port/phones"),
        QStringLiteral("host=/nonexistent password='Secret42 dbname=phones"),
        QStringLiteral("postgresql://clerk@/phones?host=/nonexistent&password=Secret42&sslmode=nonsense"),
    };
    for (const QString& location : locations) {
        SCOPED_TRACE(location.toStdString());
        for (const QStringList& arguments :
             {QStringList{"shell", "--db", location}, QStringList{"export", "--db", location},
              QStringList{"check", "--db", location}, QStringList{"create", "--db", location}}) {
            // The input gives shell an open to fail on; the other commands are simply passed the
            // same text.
            const ToolRun run = runPhonesdb(arguments, "open\ncount\n");
            EXPECT_EQ(run.exitCode, 1) << arguments.front().toStdString();
            EXPECT_FALSE(run.out.contains("Secret42")) << run.out.toStdString();
            EXPECT_FALSE(run.err.contains("Secret42")) << run.err.toStdString();
            // Without this, a tool that failed silently would pass the two checks before it.
            EXPECT_FALSE(run.err.isEmpty());
        }
    }
}

TEST(CommandLine, WithoutDbUsesTheDatabasePhones)
{
    TempStore store;
    // No store file is made here. The tool finds the path through the environment it inherits, and
    // sample creates the file.
    store.setAsPhones();
    EXPECT_EQ(runPhonesdb({QStringLiteral("sample"), QStringLiteral("--count"), QStringLiteral("25")}).exitCode, 0);
    EXPECT_EQ(store.open()->count(), 25);
    const ToolRun shell = runPhonesdb({QStringLiteral("shell")}, "open\ncount\n");
    EXPECT_EQ(shell.exitCode, 0);
    // One answer per command: "ok" for open, then the count.
    EXPECT_EQ(shell.out, QByteArray("ok\n25\n"));
    const ToolRun exported = runPhonesdb({QStringLiteral("export")});
    EXPECT_EQ(exported.exitCode, 0);
    // A header line and 25 records, each ended by CR LF.
    EXPECT_EQ(exported.out.count("\r\n"), 26);
}

TEST(CommandLine, TheShellFailsOnlyWhenTheStoreDidNotOpenOrAChangeWasLeftUnstored)
{
    TempStore store;
    store.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 11, 1, 1, QStringLiteral("МИРА"))});
    const QString missing = store.folder() + QStringLiteral("/missing.sqlite");
    // The cases run in order on one store, and the edits use different values of Ndo to tell them
    // apart: 5 is posted, 6 is dropped by close, and 7 is still unposted when the input ends.
    const struct {
        const char* name;
        QString db;
        QByteArray input;
        int exitCode;
    } cases[] = {
        {"every command answered", store.path(), "open\ncount\nfirst\ncurrent\n", 0},
        {"command errors are answers", store.path(), "open\nnonsense\nset\tNope\tx\nlocateint\tNT\tx\t\n", 0},
        {"an edit posted", store.path(), "open\nfirst\nedit\nsetint\tNdo\t5\npost\n", 0},
        {"an insertion begun and never touched", store.path(), "open\ninsert\n", 0},
        {"a change dropped by an explicit close", store.path(), "open\nfirst\nedit\nsetint\tNdo\t6\nclose\n", 0},
        {"a store that does not open", missing, "open\ncount\nfirst\n", 1},
        {"input ending during an edit", store.path(), "open\nfirst\nedit\nsetint\tNdo\t7\n", 1},
        {"input ending during an insertion", store.path(), "open\ninsert\nsetint\tN\t9\n", 1},
    };
    for (const auto& c : cases) {
        const ToolRun run = runPhonesdb({QStringLiteral("shell"), QStringLiteral("--db"), c.db}, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.out.toStdString() << run.err.toStdString();
        // A wrong command inside the shell is answered on standard output; standard error is used
        // only when the run as a whole fails.
        EXPECT_EQ(run.err.isEmpty(), c.exitCode == 0) << c.name;
    }
    EXPECT_FALSE(QFile::exists(missing));
    // Only the posted 5 may remain; a 6 or 7 would mean that an abandoned edit was stored.
    EXPECT_EQ(store.open()->readById(1)->values[int(FieldId::Ndo)], QVariant(5));
    // Neither the untouched insertion nor the one cut off by the end of input became a record.
    EXPECT_EQ(store.open()->count(), 1);
    EXPECT_TRUE(runPhonesdb({QStringLiteral("shell"), QStringLiteral("--help")}).out.contains("Код выхода 1"));
}

TEST(CommandLine, ImportThroughTheToolIsAllOrNothing)
{
    TempStore store;
    store.createEmpty();
    const QString csv = store.folder() + QStringLiteral("/in.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd\n1,A,1,1,1,,,\n2,B,x,1,1,,,\n");
    file.close();
    const ToolRun refused = runPhonesdb({QStringLiteral("import"), csv, QStringLiteral("--db"), store.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(refused.err),
              QStringLiteral("phonesdb: строка 3, поле NT: «x» — не целое число от -2147483648 до 2147483647\n"));
    // The valid first record must not stay behind when the second is refused.
    EXPECT_EQ(store.open()->count(), 0);

    // Truncated so that nothing of the refused text remains; the new one differs only in NT, now
    // 2.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd\n1,A,1,1,1,,,\n2,B,2,1,1,,,\n");
    file.close();
    const ToolRun accepted = runPhonesdb({QStringLiteral("import"), csv, QStringLiteral("--db"), store.path()});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err.toStdString();
    // Both records go in, so the earlier refusal left nothing that blocks importing number 1
    // again.
    EXPECT_EQ(store.open()->count(), 2);
}

}  // namespace
}  // namespace tarvik::phonesdb
