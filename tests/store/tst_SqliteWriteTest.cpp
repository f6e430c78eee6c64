// What only the file store does when writing: values that other programs
// stored and no field can hold, and loading a whole file in one transaction.
#include "store/sqlite/BulkWriter.h"
#include "errors/Error.h"
#include "store/sqlite/SqliteConnection.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tarvik {
namespace {

using namespace storetest;

QString rawText(const QString& path, const QString& sql)
{
    SqliteConnection connection(path, SQLITE_OPEN_READONLY);
    SqliteStatement statement = connection.prepareOnce(sql);
    return statement.step() ? statement.text(0) : QString();
}

TEST(SqliteWrite, ValuesNoFieldCanHoldAreReportedNotMangled)
{
    TempStore temp;
    temp.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И.И."), 101, 1, 1, QStringLiteral("МИРА")),
                      TempStore::row(2, QStringLiteral("ПЕТРОВ П.П."), 102, 2, 2, QStringLiteral("ЛЕНИНА")),
                      TempStore::row(3, QStringLiteral("СИДОРОВ С.С."), 103, 3, 3, QStringLiteral("ЛЕСНАЯ"))});
    const auto store = temp.open();
    std::vector<ValueFault> faults;
    store->setValueFaultSink([&faults](const ValueFault& fault) { faults.push_back(fault); });
    {
        SqliteConnection raw(temp.path(), SQLITE_OPEN_READWRITE);
        raw.exec(QStringLiteral("UPDATE Phones SET NT = 5000000000 WHERE id = 2; UPDATE Phones SET Ndo = 'пять' WHERE id = 3"));
    }
    // Reading never fails on a value: the field reads blank and the fault is
    // told, naming the record and the field.
    const std::optional<Record> two = store->readById(2);
    const std::optional<Record> three = store->readById(3);
    ASSERT_TRUE(two && three);
    EXPECT_TRUE((*two)[FieldId::NT].isNull());
    EXPECT_TRUE((*three)[FieldId::Ndo].isNull());
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].message,
              QStringLiteral("В справочнике %1 запись id=2 хранит в поле NT значение 5000000000, которое поле не может "
                             "вместить (оно не 32-битное целое); поле показано пустым")
                  .arg(temp.path()));
    EXPECT_EQ(faults[1].id, 3);
    EXPECT_EQ(faults[1].field, FieldId::Ndo);
    EXPECT_TRUE(faults[1].message.contains(QStringLiteral("значение 'пять',")));
}

TEST(BulkWriter, LoadsAllOrNothing)
{
    TempStore temp;
    temp.createEmpty();
    std::vector<Record> records = fixtureRecords(500);
    {
        BulkWriter writer(temp.path());
        for (const Record& r : records)
            writer.add(r);
        // Never finished: nothing stays.
    }
    EXPECT_EQ(temp.open()->count(), 0);

    records.push_back(records[10]);
    {
        BulkWriter writer(temp.path());
        QString message;
        try {
            for (const Record& r : records)
                writer.add(r);
            writer.finish();
        } catch (const Error& error) {
            message = error.message();
        }
        EXPECT_EQ(message, QStringLiteral("Запись с номером N=%1 уже есть в справочнике").arg(records[10][FieldId::N].toInt()));
        EXPECT_EQ(errorOf([&] { writer.finish(); }),
                  QStringLiteral("Загрузка в справочник %1 прервана ошибкой; справочник не изменён").arg(temp.path()));
    }
    EXPECT_EQ(temp.open()->count(), 0);

    records.pop_back();
    {
        BulkWriter writer(temp.path());
        for (const Record& r : records)
            writer.add(r);
        writer.finish();
        EXPECT_EQ(writer.added(), 500);
    }
    EXPECT_EQ(temp.open()->count(), 500);
    EXPECT_EQ(rawText(temp.path(), QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
}

TEST(BulkWriter, AddsToAFilledStoreKeepingItsOrders)
{
    TempStore temp;
    const std::vector<Record> first = fixtureRecords(100, 1);
    temp.createWith(first);
    std::vector<Record> second;
    for (Record r : fixtureRecords(100, 2)) {
        if (!r[FieldId::N].isNull())
            r[FieldId::N] = r[FieldId::N].toInt() + 2000000;
        second.push_back(r);
    }
    {
        BulkWriter writer(temp.path());
        for (const Record& r : second)
            writer.add(r);
        writer.finish();
    }
    std::vector<Record> all = first;
    all.insert(all.end(), second.begin(), second.end());
    all = withIds(all);
    auto store = temp.open();
    for (Order order : kOrders) {
        EXPECT_EQ(idsOf(store->read(order, nullptr, Direction::Forward, nullptr, 1000)),
                  idsOf(referenceView(all, order, nullptr)))
            << orderName(order);
    }
}

TEST(BulkWriter, FillsAStoreThatAnotherProgramHasOpen)
{
    TempStore temp;
    temp.createEmpty();
    auto reader = temp.open();
    EXPECT_EQ(reader->count(), 0);
    {
        BulkWriter writer(temp.path());
        for (const Record& r : fixtureRecords(50))
            writer.add(r);
        writer.finish();
    }
    EXPECT_EQ(reader->count(), 50);
    EXPECT_EQ(reader->read(Order::Name, nullptr, Direction::Forward, nullptr, 100).size(), 50u);
}

TEST(BulkWriter, RefusesAMissingStore)
{
    TempStore temp;
    EXPECT_TRUE(errorOf([&] { BulkWriter writer(temp.path()); })
                    .startsWith(QStringLiteral("Справочник не найден: %1; создайте его: phonesdb create").arg(temp.path())));
}

}  // namespace
}  // namespace tarvik
