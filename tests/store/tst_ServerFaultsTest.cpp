// The server store under what servers do: an administrator's maintenance
// during an edit, sessions the server ends, crashes, restarts, a hot standby
// and failover to it. No acknowledged change may be lost, no stale edit may
// overwrite a stored change, and every desk must work again by itself.
#include "StoreFixture.h"
#include "store/RecordChanged.h"
#include "store/StoreMessages.h"
#include "support/EngineStore.h"
#include "support/ServerPair.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace tarvik {
namespace {

using namespace storetest;

// Puts the server store through ended sessions, table locks, crashes, a restart and a failover,
// and checks what is stored afterwards. The first group of tests shares the test server: two desks
// work on one small store, and one of them loses its session or meets a foreign write between
// locking a record and posting it. The second group starts a primary and a standby for each test,
// since it stops them. There, counting desks write from threads of their own while the main thread
// disturbs the servers, and the stored counters are compared with the acknowledged posts after the
// threads have joined.
const QString kLocked = QStringLiteral("Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");

// A missing record gives a marker text instead of a failure, so a table of cases can state
// "deleted" as an expected value beside ordinary names.
QString fioOf(Store& store, std::int64_t id)
{
    const std::optional<Record> record = store.readById(id);
    return record ? record->values[int(FieldId::FIO)].toString() : QStringLiteral("(нет записи)");
}

// Ends the sessions of the desks named `desks` (their application_name), as
// an administrator's pg_terminate_backend or an idle timeout does.
void endDeskSessions(const QString& desks)
{
    // Shared by the two statements below, so the wait counts exactly the sessions that were asked
    // to end.
    const QString ofDesks = QStringLiteral("FROM pg_stat_activity WHERE application_name = '%1'").arg(desks);
    PgConnection(testServer()).exec(QStringLiteral("SELECT pg_terminate_backend(pid) ") + ofDesks);
    // The server ends them a moment after it was asked to.
    QElapsedTimer waited;
    waited.start();
    // pg_terminate_backend only signals a session, so the count is polled every 20 ms until it
    // reaches 0. The wait gives up after 5 seconds.
    while (waited.elapsed() < 5000 &&
           PgConnection(testServer()).exec(QStringLiteral("SELECT count(*) ") + ofDesks).text(0, 0) != u"0")
        QThread::msleep(20);
}

// Gives a test a freshly filled store with two desks open on it. The desks share one
// application_name, so ending sessions by that name hits both of them.
class ServerFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(EngineKind::Server);
        temp_ = std::make_unique<EngineStore>(EngineKind::Server);
        temp_->createWith(threeSubscribers());
        // The desks of this case alone, so that ending their sessions
        // leaves other cases' desks alone.
        static int made = 0;
        // The process id separates test programs running at once, and the counter separates the
        // setups within one program, including the repeated ones made inside a test.
        desks_ = QStringLiteral("tarvik_faults_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        desk_ = openDesk();
        other_ = openDesk();
    }

    std::unique_ptr<Store> openDesk() const
    {
        // The name is added to the connection string as one more setting, so temp_ and desks_ must
        // be set before a desk is opened.
        return openStore(temp_->location() + QStringLiteral(" application_name=") + desks_);
    }

    Record edited(std::int64_t id, const QString& fio)
    {
        // Locks before reading, so the copy is the record as it stands under the lock. The lock is
        // still held on return and nothing is posted; the caller decides what happens before
        // update().
        desk_->lockRecord(id);
        Record record = *desk_->readById(id);
        record[FieldId::FIO] = fio;
        return record;
    }

    // Members are destroyed in reverse order, so both desks close before the store they are
    // connected to goes.
    std::unique_ptr<EngineStore> temp_;
    QString desks_;
    std::unique_ptr<Store> desk_;
    std::unique_ptr<Store> other_;
};

TEST_F(ServerFaults, AnEditHoldsNoTransactionSoAnAdministratorsTableLockIsGrantedAtOnce)
{
    const Record record = edited(1, QStringLiteral("ИВАНОВА"));
    PgConnection admin(temp_->location());
    // Counts desk sessions that are in any state but idle or have a transaction id. A session left
    // "idle in transaction" counts too, and 0 shows that the record lock is held without an open
    // transaction.
    EXPECT_EQ(admin.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = '%1' "
                                        "AND (state <> 'idle' OR backend_xid IS NOT NULL)")
                             .arg(desks_))
                  .text(0, 0),
              u"0");
    // Makes a blocked LOCK TABLE fail after a second, where it would otherwise wait for as long as
    // the other side held on.
    admin.exec(QStringLiteral("SET lock_timeout = '1s'"));
    admin.exec(QStringLiteral("BEGIN"));
    // ACCESS EXCLUSIVE conflicts with every other table lock, even the one a plain SELECT takes,
    // so it is granted only if no desk has a transaction open on the table.
    EXPECT_NO_THROW(admin.exec(QStringLiteral("LOCK TABLE phones IN ACCESS EXCLUSIVE MODE")));
    // Gives the table back before the post below, which would have to wait for it.
    admin.exec(QStringLiteral("COMMIT"));

    desk_->update(record);
    EXPECT_EQ(fioOf(*other_, 1), QStringLiteral("ИВАНОВА"));
    EXPECT_NO_THROW(other_->lockRecord(1)) << "the post released the lock";
}

// A session that ended while its desk edited: the desk takes the lock again
// on a new session and stores its change only when nobody changed the record
// meanwhile; otherwise the post is refused and nothing is overwritten.
TEST_F(ServerFaults, AnEditWhoseSessionEndedIsStoredOnlyOverTheRecordItRead)
{
    // Each case says what happens to record 1 after the desk has read it and lost its session. The
    // change gets the other desk and the store itself, so it can act by the rules or write past
    // them.
    const struct {
        const char* meanwhile;
        std::function<void(Store&, EngineStore&)> change;
        QString refusal;  // empty: the edit is stored
        QString stored;
    } cases[] = {
        {"nothing", [](Store&, EngineStore&) {}, QString(), QStringLiteral("ИВАНОВА")},
        {"another desk's post",
         [](Store& other, EngineStore&) {
             other.lockRecord(1);
             Record record = *other.readById(1);
             record[FieldId::FIO] = QStringLiteral("ДРУГОЙ");
             other.update(record);
         },
         storeMessage::changedMeanwhile(), QStringLiteral("ДРУГОЙ")},
        {"another desk's delete", [](Store& other, EngineStore&) { other.remove(1); }, storeMessage::recordGone(),
         QStringLiteral("(нет записи)")},
        {"a program that ignores the lock",
         [](Store&, EngineStore& temp) { temp.rawText(QStringLiteral("UPDATE phones SET fio = 'ПСКЛ' WHERE id = 1")); },
         storeMessage::changedMeanwhile(), QStringLiteral("ПСКЛ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        // Builds a new store and new desks for each case, because the cases before may have
        // changed or deleted record 1.
        SetUp();
        const Record record = edited(1, QStringLiteral("ИВАНОВА"));
        // Ends the session of other_ as well, so the change that follows also runs on a desk that
        // has to connect anew. The lock of desk_ goes with its session, which is why other_ can
        // lock record 1.
        endDeskSessions(desks_);
        c.change(*other_, *temp_);
        if (c.refusal.isEmpty()) {
            EXPECT_NO_THROW(desk_->update(record));
        } else {
            // Caught by hand rather than with EXPECT_THROW, because the message must tell a
            // changed record from a deleted one.
            try {
                desk_->update(record);
                ADD_FAILURE() << "the stale edit was written";
            } catch (const RecordChanged& refused) {
                EXPECT_EQ(refused.message(), c.refusal);
            }
        }
        EXPECT_EQ(fioOf(*other_, 1), c.stored);
        // Record 2 plays no part in the cases, so locking it shows only that the session works.
        EXPECT_NO_THROW(other_->lockRecord(2)) << "the desks work on";
        other_->releaseLock();
    }
}

TEST_F(ServerFaults, AProgramThatIgnoresTheLockGetsTheClerksPostRefusedNotOverwritten)
{
    const Record record = edited(2, QStringLiteral("ПЕТРОВА"));
    // The session of desk_ is alive and its lock held, yet plain SQL does not ask for that lock.
    // The foreign write touches nt while the edit touches the name, and the post must still be
    // refused as a whole.
    temp_->rawText(QStringLiteral("UPDATE phones SET nt = 999 WHERE id = 2"));
    EXPECT_THROW(desk_->update(record), RecordChanged);
    EXPECT_EQ(other_->readById(2)->values[int(FieldId::NT)], QVariant(999));
    EXPECT_EQ(fioOf(*other_, 2), QStringLiteral("ПЕТРОВ"));
    EXPECT_NO_THROW(other_->lockRecord(2)) << "the refused post released the lock";
}

TEST_F(ServerFaults, ADeskEditingTheRecordOnItsOwnLockWinsOverOneWhoseSessionEnded)
{
    const Record record = edited(1, QStringLiteral("ИВАНОВА"));
    endDeskSessions(desks_);
    // Possible because the lock of desk_ ended with its session.
    other_->lockRecord(1);
    // The failure must be the "locked" message, not a refusal as changed: the record itself is
    // still as desk_ read it.
    EXPECT_EQ(errorOf([&] { desk_->update(record); }), kLocked);
    other_->releaseLock();
    // Posts the same record object again. other_ held the lock but stored nothing, so the edit
    // still applies to what was read.
    EXPECT_NO_THROW(desk_->update(record)) << "the edit is kept and stored once the record is free";
    EXPECT_EQ(fioOf(*other_, 1), QStringLiteral("ИВАНОВА"));
}

TEST_F(ServerFaults, ABrowsingDeskWhoseSessionEndedFollowsChangesAgainAtItsNextTick)
{
    const std::uint64_t before = desk_->changeCounter();
    endDeskSessions(desks_);
    // A new desk makes the deletion, so the test rests on desk_ alone finding its way back.
    other_ = openDesk();
    other_->remove(3);
    // Polls until the counter differs from the given value or the time is up, and returns whether
    // it moved. The start value is passed in, so a change made before the call is not missed.
    const auto movesWithin = [&](std::uint64_t from, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (desk_->changeCounter() == from && timer.elapsed() < ms)
            QThread::msleep(20);
        return desk_->changeCounter() != from;
    };
    // Asserted rather than expected, as the count and the second round mean nothing if the first
    // change was not seen.
    ASSERT_TRUE(movesWithin(before, 2000));
    EXPECT_EQ(desk_->count(), 2);
    // Listening again on the new session: the next change is announced.
    const std::uint64_t after = desk_->changeCounter();
    // A second change after the counter has moved once: noticing the first could be the work of
    // reconnecting alone, while this one needs the desk to be following again.
    other_->remove(2);
    EXPECT_TRUE(movesWithin(after, 2000));
}

// A server of its own for each case below: they crash, restart and fail it over.
class OwnServers : public ::testing::Test {
protected:
    // Loads 20 records into the primary only; the standby receives them by replication. A failed
    // start ends the setup, and the test body is then not run.
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(EngineKind::Server);
        pair_ = std::make_unique<ServerPair>();
        ASSERT_TRUE(pair_->started()) << pair_->startFailure().toStdString();
        std::vector<Record> records;
        for (int i = 1; i <= 20; ++i)
            records.push_back(TempStore::row(i, QStringLiteral("АБОНЕНТ %1").arg(i), 100 + i, 1, i, QStringLiteral("МИРА")));
        const std::unique_ptr<BulkLoad> load = openBulkLoad(pair_->primary, true);
        for (const Record& record : records)
            load->add(record);
        load->finish();
    }

    std::unique_ptr<ServerPair> pair_;
};

// One desk adding one to a counter in Comment of its own record, post after
// post for `ms`, going on by itself through whatever the servers do: a post
// that fails is tried again (its edit kept) until it is stored.
struct CountingDesk {
    // Each desk is given a record of its own, so the desks do not wait for one another's locks.
    std::int64_t id = 0;
    // Counts the posts whose update() returned, and so is also the number that must be in Comment
    // at the end.
    int acknowledged = 0;
    int failures = 0;
    QStringList faults;  // failures not told in the store's Russian words

    void run(const QString& location, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<Store> store;
        // The edit not yet acknowledged. It survives a failed post, so the retry sends the same
        // record rather than reading it anew.
        std::optional<Record> pending;
        // Runs past the set time while an edit is pending. A normal end therefore leaves nothing
        // in doubt, and the stored number can be compared exactly.
        while (clock.elapsed() < ms || pending) {
            // Bounds that extra time, so a desk that never recovers reports a fault instead of
            // keeping the test from ending.
            if (clock.elapsed() > ms + 30000) {
                faults << QStringLiteral("still failing 30 s after the end");
                return;
            }
            try {
                // Opened again only if opening failed. After a lost connection the same store
                // object is used, since reconnecting is its own task.
                if (!store)
                    store = openStore(location);
                if (!pending) {
                    store->lockRecord(id);
                    // The number comes from the acknowledged count: after 7 posts the edit says 8,
                    // and a retry says 8 again, so repeating a post cannot push the counter ahead.
                    pending = *store->readById(id);
                    (*pending)[FieldId::Comment] = QString::number(acknowledged + 1);
                }
                store->update(*pending);
                // Reached only when update() returned, so a post that threw is neither dropped nor
                // counted.
                pending.reset();
                ++acknowledged;
            } catch (const RecordChanged& changed) {
                // Nobody else writes this record, so a refusal as changed is a fault, even if the
                // earlier attempt was stored and only its reply was lost.
                faults << QStringLiteral("refused as changed: ") + changed.message();
                return;
            } catch (const Error& failure) {
                ++failures;
                const QString& said = failure.message();
                // Failures are expected while a server is down, but they must reach the clerk in
                // one of these wordings; anything else is noted as a fault and the desk goes on.
                if (!said.startsWith(QStringLiteral("Нет связи с сервером справочника")) &&
                    !said.startsWith(QStringLiteral("Ошибка сервера справочника")) &&
                    !said.startsWith(QStringLiteral("Справочник ")))
                    faults << said;
                QThread::msleep(50);
            }
        }
    }
};

// Runs after the threads have joined and reads through a new store. The match is exact, so a lost
// post and an extra one both fail.
void expectEveryAcknowledgedPostStored(const QString& server, const std::vector<CountingDesk>& desks)
{
    const std::unique_ptr<Store> check = openStore(server);
    for (const CountingDesk& desk : desks) {
        SCOPED_TRACE(desk.id);
        EXPECT_TRUE(desk.faults.isEmpty()) << desk.faults.join(u'\n').toStdString();
        // Rules out a desk that never managed to post and so had nothing to lose.
        EXPECT_GT(desk.acknowledged, 0);
        EXPECT_EQ(check->readById(desk.id)->values[int(FieldId::Comment)].toString(),
                  QString::number(desk.acknowledged));
    }
}

TEST_F(OwnServers, ACrashInAStreamOfWritesLosesNoAcknowledgedPostAndTheDeskGoesOnByItself)
{
    // Sized before the threads start, so the elements stay in place while each thread writes to
    // its own one.
    std::vector<CountingDesk> desks(3);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < desks.size(); ++i) {
        desks[i].id = std::int64_t(i + 1);
        // i is captured by value because the loop moves on while the thread runs. The desk opens
        // its store inside the thread.
        threads.emplace_back([&, i] { desks[i].run(pair_->primary, 3000); });
    }
    // Lets posts flow before the crash; with 3000 ms of writing, both the crash and the restart
    // fall within the stream.
    QThread::msleep(800);
    ASSERT_TRUE(pair_->crashPrimary());
    QThread::msleep(300);
    ASSERT_TRUE(pair_->startPrimary());
    for (std::thread& thread : threads)
        thread.join();
    expectEveryAcknowledgedPostStored(pair_->primary, desks);
    int failures = 0;
    for (const CountingDesk& desk : desks)
        failures += desk.failures;
    // Without a single failed post the crash would have missed the writing, and the checks above
    // would prove nothing.
    EXPECT_GT(failures, 0) << "the crash was not met";
}

TEST_F(OwnServers, FailoverToThePromotedStandbyKeepsEveryAcknowledgedPost)
{
    std::vector<CountingDesk> desks(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < desks.size(); ++i) {
        desks[i].id = std::int64_t(i + 1);
        // The failover location is used here instead of the primary's, so that the desks can go on
        // once the standby has been promoted.
        threads.emplace_back([&, i] { desks[i].run(pair_->failover, 4000); });
    }
    QThread::msleep(1000);
    ASSERT_TRUE(pair_->crashPrimary());
    ASSERT_TRUE(pair_->promoteStandby());
    for (std::thread& thread : threads)
        thread.join();
    // Checks the standby, as the old primary is not started again. A post acknowledged just before
    // the crash must therefore have reached the standby already.
    expectEveryAcknowledgedPostStored(pair_->standby, desks);
}

TEST_F(OwnServers, ADeskOnAStandbyReadsFollowsThePrimaryAndIsToldItCannotChange)
{
    // The standby holds the load once it has replayed it, which may take a
    // moment after the primary acknowledged it.
    std::unique_ptr<Store> reader;
    QElapsedTimer replayed;
    replayed.start();
    while (!reader) {
        try {
            reader = openStore(pair_->standby);
        } catch (const Error& notYet) {
            // Opening is tried again every 50 ms, and after 10 seconds the last error is shown as
            // the reason for failing.
            ASSERT_LT(replayed.elapsed(), 10000) << notYet.message().toStdString();
            QThread::msleep(50);
        }
    }
    EXPECT_TRUE(reader->readOnly());
    EXPECT_EQ(reader->count(), 20);
    EXPECT_EQ(reader->read(Order::Primary, nullptr, Direction::Forward, nullptr, 5).size(), 5u);
    const QString readOnly = storeMessage::readOnly(reader->location());
    // Locking, removing and inserting are tried one by one, as each is a separate way to a change
    // and must give the same explanation.
    EXPECT_EQ(errorOf([&] { reader->lockRecord(1); }), readOnly);
    EXPECT_EQ(errorOf([&] { reader->remove(1); }), readOnly);
    EXPECT_EQ(errorOf([&] { reader->insert(TempStore::row(99, QStringLiteral("НОВЫЙ"), 1, 1, 1, {})); }), readOnly);

    // Taken before the write on the primary, so the change cannot slip in ahead of the value it is
    // compared with.
    const std::uint64_t before = reader->changeCounter();
    const std::unique_ptr<Store> writer = openStore(pair_->primary);
    writer->lockRecord(5);
    Record fifth = *writer->readById(5);
    fifth[FieldId::FIO] = QStringLiteral("ИЗМЕНЁН НА ОСНОВНОМ");
    writer->update(fifth);
    QElapsedTimer timer;
    timer.start();
    while (reader->changeCounter() == before && timer.elapsed() < 2000)
        QThread::msleep(20);
    EXPECT_NE(reader->changeCounter(), before) << "the change was not noticed within 2 s";
    // Seeing the counter move is not enough: the new name must also be readable on the standby by
    // then.
    EXPECT_EQ(fioOf(*reader, 5), QStringLiteral("ИЗМЕНЁН НА ОСНОВНОМ"));
}

TEST_F(OwnServers, ABrowsingDeskFollowsAgainAfterTheServerRestarts)
{
    const std::unique_ptr<Store> desk = openStore(pair_->primary);
    // Read before the restart, which ends the session through which the desk hears of changes.
    const std::uint64_t before = desk->changeCounter();
    ASSERT_TRUE(pair_->restartPrimary());
    // A store opened for this one deletion and closed at once, so desk has to notice a change made
    // by someone else.
    openStore(pair_->primary)->remove(7);
    QElapsedTimer timer;
    timer.start();
    while (desk->changeCounter() == before && timer.elapsed() < 2000)
        QThread::msleep(20);
    EXPECT_NE(desk->changeCounter(), before);
    // 20 records were loaded and one removed, so 19 shows that the desk reads current data again.
    EXPECT_EQ(desk->count(), 19);
}

}  // namespace
}  // namespace tarvik
