// Several desks on one directory, a file or a server: twenty `phonesdb
// shell` processes each lock random records and add one to a counter kept in
// Comment, for a bounded time. No update may be lost, no desk may hang, and
// every refusal must be the message that the record is being changed at
// another desk (on a file also the busy message, when writers queued past
// the store's wait on a disk slowed down by other work).
#include "support/EngineStore.h"
#include "tools/ToolProcess.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

namespace tarvik::phonesdb::test {
namespace {

using storetest::EngineKind;

constexpr int kDesks = 20;
constexpr int kSubscribers = 100000;
constexpr int kBusyRecords = 40;  // few records, so that desks meet on them
constexpr int kSeconds = 8;
constexpr int kAnswerMs = 10000;  // a desk silent for this long hangs

struct DeskTally {
    std::vector<qint64> postMicroseconds;  // each post as the desk saw it, shell round trip included
    int posted = 0;
    int refused = 0;
    int busy = 0;
    QStringList faults;
};

// One desk: a shell process driven a command at a time.
class Desk {
public:
    explicit Desk(const QString& store)
    {
        shell_.start(QStringLiteral(PHONESDB_PATH), {QStringLiteral("shell"), QStringLiteral("--db"), store});
        shell_.waitForStarted();
    }
    ~Desk()
    {
        shell_.closeWriteChannel();
        if (!shell_.waitForFinished(kAnswerMs))
            shell_.kill();
    }
    // The shell's one-line answer; empty when it gave none in time.
    QString ask(const QString& command)
    {
        shell_.write((command + u'\n').toUtf8());
        QElapsedTimer waited;
        waited.start();
        while (!shell_.canReadLine()) {
            if (waited.elapsed() > kAnswerMs || !shell_.waitForReadyRead(kAnswerMs))
                return {};
        }
        return QString::fromUtf8(shell_.readLine()).chopped(1);
    }

private:
    QProcess shell_;
};

// `busyMessage`: the refusal of a file that other writers kept busy past the
// store's wait (a disk slowed down by other work); the desk then drops its
// change, which stores nothing. Empty on a server.
void work(const QString& store, const QString& busyMessage, unsigned seed, DeskTally& tally)
{
    const QString lockMessage =
        QStringLiteral("error: Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");
    Desk desk(store);
    if (desk.ask(QStringLiteral("open")) != u"ok") {
        tally.faults << QStringLiteral("open failed");
        return;
    }
    std::mt19937 random(seed);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kSeconds * 1000) {
        const int n = int(random() % kBusyRecords) + 1;
        if (desk.ask(QStringLiteral("locateint\tN\t%1\t").arg(n)) != u"true") {
            tally.faults << QStringLiteral("N=%1 not found").arg(n);
            return;
        }
        const QString edit = desk.ask(QStringLiteral("edit"));
        if (edit == lockMessage) {
            ++tally.refused;
            continue;
        }
        if (edit != u"ok") {
            tally.faults << QStringLiteral("edit: ") + edit;
            return;
        }
        const int counter = desk.ask(QStringLiteral("get\tComment")).toInt();
        desk.ask(QStringLiteral("set\tComment\t%1").arg(counter + 1));
        QElapsedTimer posting;
        posting.start();
        const QString post = desk.ask(QStringLiteral("post"));
        tally.postMicroseconds.push_back(posting.nsecsElapsed() / 1000);
        if (post == u"ok") {
            ++tally.posted;
        } else if (!busyMessage.isEmpty() && post == busyMessage) {
            ++tally.busy;
            desk.ask(QStringLiteral("cancel"));
        } else {
            tally.faults << QStringLiteral("post: ") + post;
        }
    }
}

class SeveralDesks : public ::testing::TestWithParam<EngineKind> {};

TEST_P(SeveralDesks, TwentyShellsLoseNoUpdateAndAreRefusedOnlyWithTheLockMessage)
{
    SKIP_WITHOUT_SERVER(GetParam());
    storetest::EngineStore temp(GetParam());
    const ToolRun sample = runPhonesdb({QStringLiteral("sample"), QStringLiteral("--db"), temp.location(),
                                        QStringLiteral("--count"), QString::number(kSubscribers)});
    ASSERT_EQ(sample.exitCode, 0) << sample.err.toStdString();
    const QString busyMessage =
        temp.onServer() ? QString()
                        : QStringLiteral("error: Справочник %1 занят другой программой; повторите попытку позже")
                              .arg(temp.location());

    std::vector<DeskTally> tallies(kDesks);
    std::vector<std::thread> desks;
    for (int i = 0; i < kDesks; ++i)
        desks.emplace_back(work, temp.location(), busyMessage, unsigned(i + 1), std::ref(tallies[i]));
    for (std::thread& desk : desks)
        desk.join();

    int posted = 0;
    int refused = 0;
    int busy = 0;
    std::vector<qint64> postTimes;
    for (const DeskTally& tally : tallies) {
        postTimes.insert(postTimes.end(), tally.postMicroseconds.begin(), tally.postMicroseconds.end());
        EXPECT_TRUE(tally.faults.isEmpty()) << tally.faults.join(u'\n').toStdString();
        posted += tally.posted;
        refused += tally.refused;
        busy += tally.busy;
    }
    const auto store = temp.open();
    std::int64_t counted = 0;
    std::optional<Record> from;
    for (;;) {
        const std::vector<Record> page = store->read(Order::Primary, from ? &*from : nullptr, Direction::Forward,
                                                     nullptr, 1000);
        for (const Record& record : page)
            counted += record[FieldId::Comment].toString().toLongLong();
        if (page.size() < 1000)
            break;
        from = page.back();
    }
    EXPECT_EQ(counted, posted) << "lost updates; refusals: " << refused;
    EXPECT_GT(posted, kDesks);
    // Reported for the benchmarks' record, not held to a limit here.
    std::sort(postTimes.begin(), postTimes.end());
    if (!postTimes.empty())
        RecordProperty("post_p99_us", int(postTimes[postTimes.size() * 99 / 100]));
    RecordProperty("posted", posted);
    RecordProperty("refused", refused);
    RecordProperty("busy", busy);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, SeveralDesks, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return storetest::engineName(test.param); });

// A server of the test's own (scripts/test-postgres around a process that
// waits for its input to close), so that restarting it disturbs no other test.
class OwnServer {
public:
    OwnServer()
    {
        server_.start(QStringLiteral("bash"),
                      {QStringLiteral(TARVIK_SOURCE_DIR "/scripts/test-postgres"), QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("printf '%s\\n%s\\n' \"$TARVIK_TEST_POSTGRES\" \"$TARVIK_TEST_POSTGRES_RESTART\"; "
                                      "cat >/dev/null")});
        for (QString* line : {&conninfo, &restart}) {
            while (!server_.canReadLine() && server_.waitForReadyRead(60000)) {
            }
            *line = QString::fromUtf8(server_.readLine()).trimmed();
        }
    }
    ~OwnServer()
    {
        server_.closeWriteChannel();
        if (!server_.waitForFinished(60000))
            server_.kill();
    }

    QString conninfo;
    QString restart;  // a shell command

private:
    QProcess server_;
};

TEST(ServerRestart, TheNextCommandReconnectsAndStoresTheEditThatOutlivedItsSession)
{
    SKIP_WITHOUT_SERVER(EngineKind::Server);
    const OwnServer server;
    ASSERT_FALSE(server.conninfo.isEmpty()) << "the test's own server did not start";
    const ToolRun sample = runPhonesdb({QStringLiteral("sample"), QStringLiteral("--db"), server.conninfo,
                                        QStringLiteral("--count"), QStringLiteral("50")});
    ASSERT_EQ(sample.exitCode, 0) << sample.err.toStdString();
    const auto restartServer = [&] {
        ASSERT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), server.restart}), 0);
    };

    Desk desk(server.conninfo);
    ASSERT_EQ(desk.ask(QStringLiteral("open")), u"ok");
    ASSERT_EQ(desk.ask(QStringLiteral("edit")), u"ok");
    ASSERT_EQ(desk.ask(QStringLiteral("set\tComment\tзаписано")), u"ok");
    ASSERT_EQ(desk.ask(QStringLiteral("post")), u"ok");
    ASSERT_EQ(desk.ask(QStringLiteral("edit")), u"ok");
    ASSERT_EQ(desk.ask(QStringLiteral("set\tComment\tбез блокировки")), u"ok");
    restartServer();

    // The edit's lock went with the old session: the post takes it again on
    // a new one and, the record being as the edit read it, stores the change.
    EXPECT_EQ(desk.ask(QStringLiteral("post")), u"ok");
    EXPECT_EQ(desk.ask(QStringLiteral("count")), u"50");
    EXPECT_EQ(desk.ask(QStringLiteral("first")), u"ok");
    EXPECT_EQ(desk.ask(QStringLiteral("get\tComment")), QStringLiteral("без блокировки"));

    // Another desk changed the record while the edit had no session: the
    // post is refused, nothing is overwritten, and the record is read afresh.
    ASSERT_EQ(desk.ask(QStringLiteral("edit")), u"ok");
    ASSERT_EQ(desk.ask(QStringLiteral("set\tComment\tустарело")), u"ok");
    restartServer();
    Desk other(server.conninfo);
    ASSERT_EQ(other.ask(QStringLiteral("open")), u"ok");
    ASSERT_EQ(other.ask(QStringLiteral("edit")), u"ok");
    ASSERT_EQ(other.ask(QStringLiteral("set\tComment\tдругой стол")), u"ok");
    ASSERT_EQ(other.ask(QStringLiteral("post")), u"ok");
    EXPECT_EQ(desk.ask(QStringLiteral("post")),
              QStringLiteral("error: Запись изменили на другом рабочем месте, пока вы её правили: "
                             "ваши изменения не записаны, запись прочитана заново"));
    EXPECT_EQ(desk.ask(QStringLiteral("state")), u"browse");
    EXPECT_EQ(desk.ask(QStringLiteral("get\tComment")), QStringLiteral("другой стол"));
}

}  // namespace
}  // namespace tarvik::phonesdb::test
