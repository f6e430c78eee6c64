// The same reads, seeks and filters on both engines, and what only the
// server store does: record locks between desks, changes announced to every
// desk, lost connections, plans that probe the orders' indexes.
#include "support/EngineStore.h"
#include "StoreFixture.h"
#include "store/StoreName.h"
#include "store/postgres/PgSql.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using namespace storetest;

std::vector<std::int64_t> readAll(Store& store, Order order, Direction direction, const Condition* filter)
{
    std::vector<std::int64_t> ids;
    std::optional<Record> from;
    for (;;) {
        const std::vector<Record> rows = store.read(order, from ? &*from : nullptr, direction, filter, 13);
        for (const Record& r : rows)
            ids.push_back(r.id);
        if (rows.size() < 13)
            return ids;
        from = rows.back();
    }
}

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

class StoreEngines : public ::testing::TestWithParam<Engine> {};

TEST_P(StoreEngines, ReadsSeeksAndFiltersAsTheNaiveView)
{
    SKIP_WITHOUT_SERVER(GetParam());
    EngineStore temp(GetParam());
    const std::vector<Record> records = withIds(fixtureRecords(700, 5));
    temp.createWith(records);
    const auto store = temp.open();
    EXPECT_EQ(store->count(), 700);
    const std::vector<std::optional<Condition>> filters = {
        std::nullopt,
        textPrefix(FieldId::FIO, QStringLiteral("ИВАНОВ")),
        textPrefix(FieldId::FIO, QStringLiteral("ёл"), true),
        textPrefix(FieldId::FIO, QStringLiteral("'); DROP")),
        textEquals(FieldId::FIO, QStringLiteral("smith"), true),
        textPrefix(FieldId::FIO, QStringLiteral("НИКОГО")),
        textEquals(FieldId::Ul, QString()),
        textPrefix(FieldId::Ul, QStringLiteral("50%")),
        numberEquals(FieldId::Ndo, 3),
        textPrefix(FieldId::Comment, QStringLiteral("ПРИМЕЧАНИЕ"), true),
        Condition::all({textPrefix(FieldId::Ul, QStringLiteral("л"), true), numberEquals(FieldId::Nko, 2)}),
    };
    for (const std::optional<Condition>& filter : filters) {
        const Condition* f = filter ? &*filter : nullptr;
        for (Order order : kOrders) {
            const std::vector<std::int64_t> expected = idsOf(referenceView(records, order, f));
            const std::string what = std::string(orderName(order)) + " " + (f ? describe(*f) : "all");
            EXPECT_EQ(readAll(*store, order, Direction::Forward, f), expected) << what;
            std::vector<std::int64_t> backward = readAll(*store, order, Direction::Backward, f);
            std::reverse(backward.begin(), backward.end());
            EXPECT_EQ(backward, expected) << what;
            if (f) {
                const std::optional<Record> first = store->findFirst(order, *f, nullptr);
                EXPECT_EQ(first ? first->id : 0, expected.empty() ? 0 : expected.front()) << what;
            }
        }
    }
    for (std::size_t i = 0; i < records.size(); i += 37)
        EXPECT_EQ(store->readById(records[i].id), records[i]);
}

TEST_P(StoreEngines, WritesKeepEveryValueAndRefuseADuplicateNumber)
{
    SKIP_WITHOUT_SERVER(GetParam());
    EngineStore temp(GetParam());
    temp.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 101, 1, 1, QStringLiteral("МИРА"))});
    const auto store = temp.open();
    const auto other = temp.open();
    Record added = TempStore::row(2, QStringLiteral("Ёлкин\tO'Brien\\"), std::nullopt, 4, 5, QStringLiteral("o'neil"));
    added[FieldId::Comment] = QStringLiteral("строка\nвторая");
    added.id = store->insert(added);
    EXPECT_EQ(other->readById(added.id), added);
    EXPECT_EQ(errorOf([&] { store->insert(TempStore::row(1, QString(), 1, 1, 1, QString())); }),
              QStringLiteral("Запись с номером N=1 уже есть в справочнике"));
    store->lockRecord(added.id);
    Record edited = *store->readById(added.id);
    edited[FieldId::N] = 1;
    EXPECT_EQ(errorOf([&] { store->update(edited); }), QStringLiteral("Запись с номером N=1 уже есть в справочнике"));
    edited[FieldId::N] = 3;
    store->update(edited);  // the lock outlived the refused duplicate
    EXPECT_EQ(other->readById(added.id), edited);
    store->remove(added.id);
    EXPECT_EQ(other->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, StoreEngines, ::testing::Values(Engine::File, Engine::Server),
                         [](const auto& test) { return engineName(test.param); });

class ServerStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER(Engine::Server);
        temp_ = std::make_unique<EngineStore>(Engine::Server);
        temp_->createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 101, 1, 1, QStringLiteral("МИРА")),
                           TempStore::row(2, QStringLiteral("ПЕТРОВ"), 102, 2, 2, QStringLiteral("ЛЕНИНА")),
                           TempStore::row(3, QStringLiteral("СИДОРОВ"), 103, 3, 3, QStringLiteral("ЛЕСНАЯ"))});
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

TEST_F(ServerStore, ALockLostWithTheConnectionRefusesThePostAndTheNextCallReconnects)
{
    desk_->lockRecord(1);
    Record first = *desk_->readById(1);
    PgConnection(testServer()).exec(QStringLiteral(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE application_name = 'tarvik' AND state = 'idle in transaction'"));
    first[FieldId::FIO] = QStringLiteral("БЕЗ БЛОКИРОВКИ");
    const QString failure = errorOf([&] { desk_->update(first); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Нет связи с сервером справочника")) ||
                failure.contains(QStringLiteral("блокировка записи утрачена")))
        << failure.toStdString();
    EXPECT_EQ(desk_->readById(1)->values[int(FieldId::FIO)], QVariant(QStringLiteral("ИВАНОВ")));
    EXPECT_EQ(other_->readById(1)->values[int(FieldId::FIO)], QVariant(QStringLiteral("ИВАНОВ")));
}

TEST_F(ServerStore, OpeningChecksTheStructureWithTheFileStoresMessages)
{
    EngineStore empty(Engine::Server);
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

// A filter that matches little must be found out by probing an index, not by
// walking one order's index (or the table) testing every row.
TEST(ServerStorePlans, NarrowFiltersInAnyOrderProbeAnIndex)
{
    SKIP_WITHOUT_SERVER(Engine::Server);
    EngineStore temp(Engine::Server);
    temp.createWith(fixtureRecords(20000, 3));
    PgConnection connection(temp.location());
    struct Case {
        Condition filter;
        QString probed;  // the index a filter matching nothing is found out through
    };
    const Case cases[] = {
        {textPrefix(FieldId::FIO, QStringLiteral("ЯКОВ"), true), QString()},
        {textPrefix(FieldId::FIO, QStringLiteral("НИКОГО"), true), QStringLiteral("iname")},
        {textPrefix(FieldId::Ul, QStringLiteral("НИКАКАЯ")), QStringLiteral("iaddr")},
        {numberEquals(FieldId::Ndo, 999), QStringLiteral("ihouse")},
        {numberEquals(FieldId::Nko, 999), QStringLiteral("iflat")},
    };
    for (const Case& c : cases) {
        for (Order order : kOrders) {
            const PgQuery page = pgSql::page(order, nullptr, Direction::Forward, &c.filter, 20);
            const PgResult plan = connection.run(QStringLiteral("EXPLAIN ") + page.sql, page.params);
            QString text;
            for (int row = 0; row < plan.rows(); ++row)
                text += plan.text(row, 0) + u'\n';
            const std::string what = describe(c.filter) + " in " + orderName(order) + "\n" + text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Seq Scan"))) << what;
            if (!c.probed.isEmpty()) {
                EXPECT_TRUE(text.contains(c.probed)) << what;
            }
        }
    }
}

}  // namespace
}  // namespace tarvik
