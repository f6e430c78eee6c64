// An office of desks on one server directory through what servers do:
// `phonesdb shell` desks each add one to a counter kept in Comment of random
// busy records, post after post, while the primary server is restarted and
// later crashes and its standby is promoted. Every desk goes on by itself
// (a post that failed is posted again, its edit kept). At the end every
// record's counter must equal the posts acknowledged on it: nothing lost.
//
// Run by bench/run-desks beside a primary and its synchronous standby
// (scripts/test-postgres-pair), whose commands it reads from the environment.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kAnswerMs = 30000;  // a desk silent for this long hangs

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

bool shell(const QString& command)
{
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
}

// One desk: a shell process driven a command at a time.
class Desk {
public:
    Desk(const QString& phonesdb, const QString& store)
    {
        shell_.start(phonesdb, {QStringLiteral("shell"), QStringLiteral("--db"), store});
        shell_.waitForStarted();
    }
    ~Desk()
    {
        shell_.closeWriteChannel();
        if (!shell_.waitForFinished(kAnswerMs))
            shell_.kill();
    }
    QString ask(const QString& command)
    {
        shell_.write((command + u'\n').toUtf8());
        QElapsedTimer waited;
        waited.start();
        while (!shell_.canReadLine()) {
            if (waited.elapsed() > kAnswerMs || !shell_.waitForReadyRead(kAnswerMs))
                return QStringLiteral("(no answer)");
        }
        return QString::fromUtf8(shell_.readLine()).chopped(1);
    }

private:
    QProcess shell_;
};

// What happened to the servers, and when, in ms from the start.
struct Event {
    QString name;
    qint64 at = 0;
};

struct Tally {
    std::vector<qint64> postMicroseconds;
    std::map<int, int> acknowledged;  // record N -> posts acknowledged on it
    int refusedLocked = 0;
    int refusedChanged = 0;
    int failures = 0;             // commands that met a server away
    std::vector<qint64> failedAt;  // ms from the start
    std::vector<qint64> okAt;      // each acknowledged post
    QStringList faults;
};

void work(const QString& phonesdb, const QString& store, int busy, qint64 ms, unsigned seed, const QElapsedTimer& clock,
          Tally& tally)
{
    const QString locked = QStringLiteral("error: Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");
    const QString changed = QStringLiteral("error: Запись изменили на другом рабочем месте");
    Desk desk(phonesdb, store);
    while (desk.ask(QStringLiteral("open")) != u"ok") {
        if (clock.elapsed() > ms)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::mt19937 random(seed);
    const auto failed = [&](const QString& answer) {
        ++tally.failures;
        tally.failedAt.push_back(clock.elapsed());
        if (!answer.startsWith(QStringLiteral("error: Нет связи с сервером справочника")) &&
            !answer.startsWith(QStringLiteral("error: Ошибка сервера справочника")))
            tally.faults << answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    while (clock.elapsed() < ms) {
        const int n = int(random() % unsigned(busy)) + 1;
        const QString found = desk.ask(QStringLiteral("locateint\tN\t%1\t").arg(n));
        if (found != u"true") {
            if (found == u"false")
                tally.faults << QStringLiteral("N=%1 not found").arg(n);
            else
                failed(found);
            continue;
        }
        const QString edit = desk.ask(QStringLiteral("edit"));
        if (edit == locked) {
            ++tally.refusedLocked;
            continue;
        }
        if (edit != u"ok") {
            failed(edit);
            desk.ask(QStringLiteral("cancel"));
            continue;
        }
        const int counter = desk.ask(QStringLiteral("get\tComment")).toInt();
        desk.ask(QStringLiteral("set\tComment\t%1").arg(counter + 1));
        // The post is tried until it is stored or refused: the edit is kept.
        for (;;) {
            QElapsedTimer posting;
            posting.start();
            const QString post = desk.ask(QStringLiteral("post"));
            if (post == u"ok") {
                tally.postMicroseconds.push_back(posting.nsecsElapsed() / 1000);
                tally.okAt.push_back(clock.elapsed());
                ++tally.acknowledged[n];
                break;
            }
            if (post == locked) {
                ++tally.refusedLocked;
                desk.ask(QStringLiteral("cancel"));
                break;
            }
            if (post.startsWith(changed)) {
                ++tally.refusedChanged;
                break;
            }
            failed(post);
            if (clock.elapsed() > ms + 60000) {
                tally.faults << QStringLiteral("a post still failing a minute after the end: ") + post;
                return;
            }
        }
    }
}

qint64 percentile(std::vector<qint64> values, int p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * std::size_t(p) / 100)];
}

// How long after `event` until every desk that failed after it had a post
// stored again.
qint64 recovery(const std::vector<Tally>& tallies, const Event& event, qint64 nextEventAt)
{
    qint64 worst = 0;
    for (const Tally& tally : tallies) {
        const auto failed = std::find_if(tally.failedAt.begin(), tally.failedAt.end(),
                                         [&](qint64 at) { return at >= event.at && at < nextEventAt; });
        if (failed == tally.failedAt.end())
            continue;
        const auto ok = std::find_if(tally.okAt.begin(), tally.okAt.end(), [&](qint64 at) { return at > *failed; });
        worst = std::max(worst, ok == tally.okAt.end() ? qint64(-1) : *ok - event.at);
        if (ok == tally.okAt.end())
            return -1;
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_desks PHONESDB [DESKS [SECONDS [BUSY_RECORDS]]]\n");
        return 2;
    }
    const QString phonesdb = arguments[1];
    const int desks = arguments.size() > 2 ? arguments[2].toInt() : 20;
    const qint64 ms = (arguments.size() > 3 ? arguments[3].toInt() : 30) * 1000LL;
    const int busy = arguments.size() > 4 ? arguments[4].toInt() : 200;
    const QString failover = environment("TARVIK_TEST_FAILOVER");

    std::vector<Tally> tallies(static_cast<std::size_t>(desks));
    std::vector<std::thread> threads;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < desks; ++i)
        threads.emplace_back(work, phonesdb, failover, busy, ms, unsigned(i + 1), std::cref(clock),
                             std::ref(tallies[std::size_t(i)]));

    std::vector<Event> events;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms / 3));
    events.push_back({QStringLiteral("restart of the primary (pg_ctl restart -m fast)"), clock.elapsed()});
    if (!shell(environment("TARVIK_TEST_RESTART_PRIMARY")))
        std::fprintf(stderr, "bench_desks: the restart failed\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms / 3));
    events.push_back({QStringLiteral("crash of the primary and promotion of the standby"), clock.elapsed()});
    if (!shell(environment("TARVIK_TEST_CRASH_PRIMARY")) || !shell(environment("TARVIK_TEST_PROMOTE")))
        std::fprintf(stderr, "bench_desks: the failover failed\n");
    for (std::thread& thread : threads)
        thread.join();

    // What the new primary holds against what the desks were told.
    Desk check(phonesdb, environment("TARVIK_TEST_STANDBY"));
    check.ask(QStringLiteral("open"));
    std::map<int, int> acknowledged;
    std::vector<qint64> posts;
    int refusedLocked = 0, refusedChanged = 0, failures = 0;
    QStringList faults;
    for (const Tally& tally : tallies) {
        for (const auto& [n, count] : tally.acknowledged)
            acknowledged[n] += count;
        posts.insert(posts.end(), tally.postMicroseconds.begin(), tally.postMicroseconds.end());
        refusedLocked += tally.refusedLocked;
        refusedChanged += tally.refusedChanged;
        failures += tally.failures;
        faults << tally.faults;
    }
    // A post whose answer the crash took may have been stored all the same
    // (the desk was then told the record changed): stored beyond the
    // acknowledged, which is no loss.
    int lost = 0, posted = 0, unacknowledged = 0;
    for (const auto& [n, count] : acknowledged) {
        posted += count;
        check.ask(QStringLiteral("locateint\tN\t%1\t").arg(n));
        const int stored = check.ask(QStringLiteral("get\tComment")).toInt();
        lost += std::max(0, count - stored);
        unacknowledged += std::max(0, stored - count);
        if (stored < count)
            faults << QStringLiteral("N=%1: %2 posts acknowledged, counter %3").arg(n).arg(count).arg(stored);
    }
    std::printf("desks %d, %lld s, %d busy records\n", desks, ms / 1000, busy);
    std::printf("posts acknowledged %d, refused as locked %d, refused as changed meanwhile %d, "
                "commands that met the server away %d, lost %d, stored without an answer %d\n",
                posted, refusedLocked, refusedChanged, failures, lost, unacknowledged);
    std::printf("post p50 %lld us, p99 %lld us (shell round trip included)\n", percentile(posts, 50),
                percentile(posts, 99));
    for (std::size_t i = 0; i < events.size(); ++i) {
        const qint64 next = i + 1 < events.size() ? events[i + 1].at : ms + 120000;
        std::printf("%s at %lld ms: every desk posting again after %lld ms\n", qPrintable(events[i].name),
                    events[i].at, recovery(tallies, events[i], next));
    }
    for (const QString& fault : faults)
        std::printf("fault: %s\n", qPrintable(fault));
    return lost == 0 && faults.isEmpty() ? 0 : 1;
}
