// `phonesdb history` and `phonesdb undo` as a user runs them, on both
// stores: the CSV, its filters, the load of an import as one change, undo
// and its refusals, pruning, and the history that `check --repair` gives an
// older directory.
#include "store/ChangeAuthor.h"
#include "support/EngineStore.h"
#include "tools/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tarvik::phonesdb::test {
namespace {

using storetest::EngineKind;

class HistoryCommands : public ::testing::TestWithParam<EngineKind> {
protected:
    // The skip comes first, so that no server store is attempted where there is no server. The
    // sample command then makes the store, and a failure there ends the test before its body.
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(GetParam());
        temp_ = std::make_unique<storetest::EngineStore>(GetParam());
        ASSERT_EQ(tool({QStringLiteral("sample"), QStringLiteral("--count"), QStringLiteral("3")}).exitCode, 0);
    }

    // The store's location is appended last, so callers pass the subcommand first and never name
    // the store.
    ToolRun tool(QStringList arguments) const
    {
        arguments << QStringLiteral("--db") << temp_->location();
        return runPhonesdb(arguments);
    }
    // A failed run is reported, but the lines are still returned, so callers that index them check
    // the size first or use value(), which gives an empty string past the end.
    QStringList historyLines(const QStringList& options = {}) const
    {
        const ToolRun run = tool(QStringList{QStringLiteral("history")} + options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QString::fromUtf8(run.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The first column (the change number) of the history's newest line.
    QString newestChange() const { return historyLines({QStringLiteral("--limit"), QStringLiteral("1")}).value(1).section(u',', 0, 0); }
    // The who and desk columns joined by their comma, ready to be matched within a line. The
    // server records the account and this desk, the file the user and the host.
    QString who() const { return temp_->onServer() ? QStringLiteral("tarvik,") + changeDesk() : changeUser() + u',' + changeHost(); }

    std::unique_ptr<storetest::EngineStore> temp_;
};

TEST_P(HistoryCommands, ListsChangesAsCsvNewestFirstWithItsFilters)
{
    temp_->rawText(QStringLiteral("UPDATE Phones SET Comment = 'с запятой, и \"кавычкой\"' WHERE id = 2"));
    temp_->rawText(QStringLiteral("DELETE FROM Phones WHERE id = 3"));
    const QStringList all = historyLines();
    // The header, the delete, the update and the sample load. It stops the test here because the
    // lines below are indexed.
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0], QStringLiteral("change,time,operation,id,who,desk,before,after"));
    EXPECT_TRUE(all[1].contains(QStringLiteral(",delete,3,"))) << all[1].toStdString();
    // Two layers of escaping: JSON writes the value's quote as \", then CSV doubles the quote
    // mark, giving \"".
    EXPECT_TRUE(all[2].contains(QStringLiteral("\"\"Comment\"\":\"\"с запятой, и \\\"\"кавычкой\\\"\"\"\""))) << all[2].toStdString();
    // A load concerns no single record, so its id and before columns are empty and the count
    // stands in after.
    EXPECT_TRUE(all[3].contains(QStringLiteral(",load,,") + who() + QStringLiteral(",,\"{\"\"count\"\":3,"))) << all[3].toStdString();
    // Compared as numbers, since as text "10" would sort before "9".
    EXPECT_GT(all[1].section(u',', 0, 0).toLongLong(), all[2].section(u',', 0, 0).toLongLong());

    const struct {
        QStringList options;
        // Changes only, without the header. Record 2 has one, its update, because the load carries
        // no id.
        int lines;
    } cases[] = {
        {{QStringLiteral("--record"), QStringLiteral("2")}, 1},
        {{QStringLiteral("--limit"), QStringLiteral("2")}, 2},
        {{QStringLiteral("--since"), QStringLiteral("2000-01-01")}, 3},
        {{QStringLiteral("--until"), QStringLiteral("2000-01-01 12:00")}, 0},
        {{QStringLiteral("--since"), QStringLiteral("2999-01-01"), QStringLiteral("--until"), QStringLiteral("2999-01-01")}, 0},
        // Another program on the file is nobody in particular; on the
        // server these tests write as the tool does.
        {{QStringLiteral("--who"), temp_->onServer() ? changeDesk() : changeUser()}, temp_->onServer() ? 3 : 1},
    };
    // The header is printed even when no change matches, hence the one added.
    for (const auto& test : cases)
        EXPECT_EQ(historyLines(test.options).size(), test.lines + 1) << test.options.join(u' ').toStdString();

    // Exit code 2 marks a command that is itself malformed, while 1 is for one that is understood
    // but can't be carried out. Here they are a word for a date, a record number of zero and an
    // option that belongs to undo.
    for (const QStringList& bad : {QStringList{QStringLiteral("--since"), QStringLiteral("вчера")},
                                   QStringList{QStringLiteral("--record"), QStringLiteral("0")},
                                   QStringList{QStringLiteral("--force")}}) {
        EXPECT_EQ(tool(QStringList{QStringLiteral("history")} + bad).exitCode, 2) << bad.join(u' ').toStdString();
    }
}

TEST_P(HistoryCommands, AnImportIsOneChangeNamingItsFileAndCount)
{
    // The process number keeps test programs running at the same time from sharing the file.
    const QString csv = QDir::temp().filePath(QStringLiteral("tarvik-history-%1.csv").arg(QCoreApplication::applicationPid()));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd\n10,А,1,,,,,\n11,Б,2,,,,,\n");
    // Closing writes out the buffered text, which the tool's process has to find complete.
    file.close();
    EXPECT_EQ(tool({QStringLiteral("import"), csv}).exitCode, 0);
    // Removed before the assertions, so a failing one leaves no file behind.
    QFile::remove(csv);
    const QStringList lines = historyLines();
    ASSERT_EQ(lines.size(), 3);
    // Two rows make one load line with count 2, and its source names the path as it was given to
    // the tool.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",load,,%1,,\"{\"\"count\"\":2,\"\"source\"\":\"\"import %2\"\"}\"").arg(who(), csv)))
        << lines[1].toStdString();
}

TEST_P(HistoryCommands, UndoesAChangeAndRefusesOneAfterALaterChangeUnlessForced)
{
    temp_->rawText(QStringLiteral("DELETE FROM Phones WHERE id = 2"));
    // Kept now, because the undo adds a change of its own and this one is then no longer the
    // newest.
    const QString deleted = newestChange();
    const ToolRun undone = tool({QStringLiteral("undo"), deleted});
    EXPECT_EQ(undone.exitCode, 0) << undone.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(undone.out), QStringLiteral("изменение %1 отменено: запись id 2 возвращена\n").arg(deleted));
    EXPECT_EQ(temp_->rawText(QStringLiteral("SELECT N FROM Phones WHERE id = 2")), QStringLiteral("2"));
    // Undoing a delete is recorded as an ordinary insert under the same id, in the name of whoever
    // ran the tool.
    EXPECT_TRUE(historyLines().value(1).contains(QStringLiteral(",insert,2,") + who() + u','));

    const ToolRun again = tool({QStringLiteral("undo"), deleted});
    EXPECT_EQ(again.exitCode, 1);
    // The later change in the way is the insert made by the first undo. It is still the newest, so
    // the refused attempt has recorded nothing.
    EXPECT_TRUE(QString::fromUtf8(again.err).contains(QStringLiteral("изменение %1; отменить всё же — с --force").arg(newestChange())))
        << again.err.toStdString();
    EXPECT_EQ(tool({QStringLiteral("undo"), deleted, QStringLiteral("--force")}).exitCode, 0);
    EXPECT_EQ(tool({QStringLiteral("undo"), QStringLiteral("первое")}).exitCode, 2);
}

TEST_P(HistoryCommands, PrunesTheChangesBeforeADate)
{
    temp_->rawText(QStringLiteral("DELETE FROM Phones WHERE id = 1"));
    const ToolRun none = tool({QStringLiteral("history"), QStringLiteral("--prune-before"), QStringLiteral("2000-01-01")});
    EXPECT_EQ(QString::fromUtf8(none.out), QStringLiteral("удалено изменений старше 2000-01-01 00:00:00: 0\n"));
    // The load and the delete both fall before this date, hence 2. A date without a time counts
    // from midnight, as the message shows.
    const ToolRun all = tool({QStringLiteral("history"), QStringLiteral("--prune-before"), QStringLiteral("2999-01-01")});
    EXPECT_EQ(QString::fromUtf8(all.out), QStringLiteral("удалено изменений старше 2999-01-01 00:00:00: 2\n"));
    // Only the header is left: pruning does not enter itself in the history.
    EXPECT_EQ(historyLines().size(), 1);
}

TEST_P(HistoryCommands, CheckRepairGivesAnOlderDirectoryItsHistory)
{
    // On the server CASCADE takes the triggers along with the function they call, while on a file
    // each trigger is dropped by name.
    const QString older = temp_->onServer() ? QStringLiteral("DROP TABLE Phones_history;DROP FUNCTION phones_historied CASCADE")
                                            : QStringLiteral("DROP TABLE PhonesHistory;DROP TRIGGER PhonesHistoryInsert;"
                                                             "DROP TRIGGER PhonesHistoryUpdate;DROP TRIGGER PhonesHistoryDelete");
    for (const QString& statement : older.split(u';'))
        temp_->rawText(statement);
    const ToolRun check = tool({QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 0) << "an older directory is no fault";
    EXPECT_TRUE(check.out.contains("история изменений: не ведётся")) << check.out.toStdString();
    // The command is well formed but has no history to read, so it ends with 1 and not 2.
    EXPECT_EQ(tool({QStringLiteral("history")}).exitCode, 1);
    EXPECT_EQ(tool({QStringLiteral("check"), QStringLiteral("--repair")}).exitCode, 0);
    EXPECT_TRUE(tool({QStringLiteral("check")}).out.contains("история изменений: ведётся"));
    temp_->rawText(QStringLiteral("DELETE FROM Phones WHERE id = 1"));
    // The header and this delete. The repaired history starts empty and does not bring back the
    // sample load.
    EXPECT_EQ(historyLines().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, HistoryCommands, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return storetest::engineName(test.param); });

}  // namespace
}  // namespace tarvik::phonesdb::test
