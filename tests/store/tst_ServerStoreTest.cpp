// What only the server store does: how a location names a server, record
// locks between desks, changes announced to every desk,
// the structure check and messages that never show a password.
#include "support/EngineStore.h"
#include "StoreFixture.h"
#include "store/ChangeAuthor.h"
#include "store/StoreName.h"
#include "store/postgres/PgMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using namespace storetest;

TEST(StoreName, TellsAServerConnectionStringFromAFilePath)
{
    const struct {
        const char* location;
        bool server;
    } cases[] = {
        {"postgresql://clerk@db.town.local/tarvik?sslmode=verify-full", true},
        {"postgres://db/tarvik", true},
        {"host=/run/postgresql dbname=tarvik", true},
        {"  dbname = tarvik", true},
        {"service=tarvik", true},
        {"/home/clerk/.local/share/tarvik/phones.sqlite", false},
        {"phones.sqlite", false},
        {"/data/a=b.sqlite", false},
        {"./host=x", false},
        {"C:/postgresql://x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesServerStore(QString::fromUtf8(c.location)), c.server) << c.location;
}

TEST(StoreName, AShownServerLocationNeverHoldsThePassword)
{
    for (const char* location : {"postgresql://clerk:Secret42@db/tarvik", "host=db password=Secret42 dbname=tarvik",
                                 "postgresql://clerk@db/tarvik?password=Secret42"}) {
        const QString shown = shownLocation(QString::fromUtf8(location));
        EXPECT_FALSE(shown.contains(QStringLiteral("Secret42"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("dbname=tarvik"))) << shown.toStdString();
    }
    EXPECT_EQ(shownLocation(QStringLiteral("/data/phones.sqlite")), QStringLiteral("/data/phones.sqlite"));
}

// What the server or libpq says reaches the clerk as a Russian sentence,
// their own text after it in parentheses for the administrator.
TEST(ServerMessages, ServerFailuresAreToldInRussianWithTheServersOwnText)
{
    const struct {
        const char* state;  // empty: a connection that failed or broke
        const char* own;
        const char* said;
    } cases[] = {
        {"55P03", "canceling statement due to lock timeout", "запись или таблица занята другим сеансом"},
        {"42501", "permission denied for table phones_count", "нет прав на это действие"},
        {"57P01", "terminating connection due to administrator command", "сеанс завершён сервером"},
        {"25006", "cannot execute UPDATE in a read-only transaction", "сервер не принимает изменений"},
        {"XX000", "something new", "сервер отказал в действии"},
        {"", "connection to server on socket \"/run/x/.s.PGSQL.5432\" failed: No such file or directory",
         "сервер не запущен или недоступен"},
        {"", "server closed the connection unexpectedly", "связь с сервером прервалась"},
        {"", "FATAL:  password authentication failed for user \"clerk\"", "вход не разрешён"},
        {"", "FATAL:  the database system is starting up", "сервер запускается"},
    };
    for (const auto& c : cases) {
        const QString own = QString::fromUtf8(c.own);
        const QString said = *c.state ? pgMessage::serverFault(c.state, own) : pgMessage::connectionFault(own);
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.said))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("(%1)").arg(own.simplified()))) << said.toStdString();
    }
}

class ServerStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(EngineKind::Server);
        temp_ = std::make_unique<EngineStore>(EngineKind::Server);
        temp_->createWith(threeSubscribers());
        desk_ = temp_->open();
        other_ = temp_->open();
    }

    std::unique_ptr<EngineStore> temp_;
    std::unique_ptr<Store> desk_;
    std::unique_ptr<Store> other_;  // a second desk
};

TEST_F(ServerStore, ALockedRecordIsRefusedAtOnceToOtherDesksWhileOthersGoOn)
{
    const QString locked = QStringLiteral("Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");
    desk_->lockRecord(1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(errorOf([&] { other_->lockRecord(1); }), locked);
    EXPECT_EQ(errorOf([&] { other_->remove(1); }), locked);
    EXPECT_LT(timer.elapsed(), 1000) << "a refusal must not wait for the lock";
    other_->lockRecord(2);  // another record: no waiting
    Record second = *other_->readById(2);
    second[FieldId::FIO] = QStringLiteral("ПЕТРОВА");
    other_->update(second);
    EXPECT_EQ(other_->readById(1)->id, 1);  // reading goes on

    Record first = *desk_->readById(1);
    first[FieldId::Comment] = QStringLiteral("изменено");
    desk_->update(first);
    EXPECT_EQ(other_->readById(1), first);
    EXPECT_NO_THROW(other_->lockRecord(1));
    other_->releaseLock();
}

TEST_F(ServerStore, ALockDiesWithItsConnection)
{
    desk_->lockRecord(1);
    desk_.reset();  // a desk that went away
    EXPECT_NO_THROW(other_->lockRecord(1));
}

TEST_F(ServerStore, AnotherDesksChangeMovesTheCounterWithinASecond)
{
    const std::uint64_t before = desk_->changeCounter();
    other_->remove(3);
    QElapsedTimer timer;
    timer.start();
    while (desk_->changeCounter() == before && timer.elapsed() < 1000)
        QThread::msleep(5);
    EXPECT_NE(desk_->changeCounter(), before);
    EXPECT_EQ(desk_->count(), 2);
}

// A snapshot shows the records as they stood while another desk deletes;
// once its session is gone no read passes off a new session's records as
// the snapshot's, and after it ends the desk reads on.
TEST_F(ServerStore, ASnapshotHoldsUntilItsSessionIsLostAndThenSaysSo)
{
    // A desk of a name of its own: ending its session ends no session of a
    // test that runs beside this one on the same server.
    const QString name = QStringLiteral("snapshot-desk-%1").arg(QCoreApplication::applicationPid());
    const std::unique_ptr<Store> desk = openStore(temp_->location() + QStringLiteral(" application_name=") + name);
    desk->beginSnapshot();
    EXPECT_EQ(desk->count(), 3);
    other_->remove(3);
    EXPECT_EQ(desk->count(), 3);
    EXPECT_EQ(desk->read(Order::Primary, nullptr, Direction::Forward, nullptr, 10).size(), 3u);
    PgConnection(testServer()).exec(QStringLiteral(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE application_name = '%1' AND state = 'idle in transaction'").arg(name));
    const QString lost = QStringLiteral("прерывалась во время чтения: записи прочитаны не на один момент");
    QString failure = errorOf([&] { desk->read(Order::Primary, nullptr, Direction::Forward, nullptr, 10); });
    if (failure.startsWith(QStringLiteral("Нет связи с сервером справочника")) && !failure.contains(lost))
        failure = errorOf([&] { desk->read(Order::Primary, nullptr, Direction::Forward, nullptr, 10); });
    EXPECT_TRUE(failure.contains(lost)) << failure.toStdString();
    EXPECT_TRUE(errorOf([&] { desk->endSnapshot(); }).contains(lost));
    EXPECT_EQ(desk->count(), 2);
}

TEST_F(ServerStore, OpeningChecksTheStructureWithTheFileStoresMessages)
{
    EngineStore empty(EngineKind::Server);
    const QString shown = shownLocation(empty.location());
    EXPECT_EQ(errorOf([&] { empty.open(); }),
              QStringLiteral("В базе данных %1 нет таблицы Phones нужного вида: таблица Phones отсутствует").arg(shown));
    PgConnection(temp_->location()).exec(QStringLiteral("DROP INDEX iName"));
    EXPECT_EQ(errorOf([&] { temp_->open(); }),
              QStringLiteral("В базе данных %1 нет таблицы Phones нужного вида: нет индекса iName")
                  .arg(shownLocation(temp_->location())));
}

TEST_F(ServerStore, NoMessageShowsThePassword)
{
    const QString location = QStringLiteral("postgresql://clerk:Secret%2142@localhost:1/phones?connect_timeout=2");
    const QString message = errorOf([&] { openStore(location); });
    EXPECT_FALSE(message.contains(QStringLiteral("Secret"))) << message.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Нет связи с сервером справочника"))) << message.toStdString();
    EXPECT_FALSE(shownLocation(QStringLiteral("host=x password=Secret42 dbname=p")).contains(QStringLiteral("Secret")));
}

// Records read from a file carry their keys as the file stores them, which
// may be numbers that are fractions or texts; such a record still stands as
// a read position on a server, between the records its keys fall between.
TEST(ServerStoreKeys, ARecordReadFromAFileStandsAsAReadPositionOnTheServer)
{
    SKIP_WITHOUT_SERVER(EngineKind::Server);
    const std::vector<Record> records = withIds(fixtureRecords(120, 9));
    EngineStore file(EngineKind::File);
    EngineStore server(EngineKind::Server);
    file.createWith(records);
    server.createWith(records);
    file.rawText(QStringLiteral("UPDATE Phones SET N = 2.5 WHERE id = 7"));
    file.rawText(QStringLiteral("UPDATE Phones SET NT = 'пять', FIO_key = CAST(X'FF41' AS TEXT) WHERE id = 8"));
    const auto fromFile = file.open();
    const auto onServer = server.open();
    for (Order order : kOrders) {
        const std::vector<Record> view = referenceView(records, order, nullptr);
        for (const Record& stored : fromFile->read(order, nullptr, Direction::Forward, nullptr, 200)) {
            ASSERT_TRUE(stored.storedKeys);
            for (Direction direction : {Direction::Forward, Direction::Backward}) {
                const std::vector<Record> rows = onServer->read(order, &stored, direction, nullptr, 3);
                if (stored.id == 7 || stored.id == 8) {
                    EXPECT_LE(rows.size(), 3u);  // placed by keys no server column holds: anywhere, but no error
                    continue;
                }
                EXPECT_EQ(idsOf(rows), referenceNext(view, order, records[std::size_t(stored.id - 1)], direction, 3))
                    << orderName(order) << " from id " << stored.id;
            }
        }
    }
}

}  // namespace
}  // namespace tarvik
