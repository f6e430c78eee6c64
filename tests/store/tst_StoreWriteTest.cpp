// Writes: durable single-record transactions, the record lock, refused
// writes that leave nothing behind, change detection and bulk loading.
#include "store/sqlite/BulkWriter.h"
#include "errors/Error.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteStore.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvik {
namespace {

using namespace storetest;

QString busyMessage(const QString& path)
{
    return QStringLiteral("Справочник %1 занят другой программой; повторите попытку позже").arg(path);
}

QString rawText(const QString& path, const QString& sql)
{
    SqliteConnection connection(path, SQLITE_OPEN_READONLY);
    SqliteStatement statement = connection.prepareOnce(sql);
    return statement.step() ? statement.text(0) : QString();
}

class StoreWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И.И."), 101, 1, 1, QStringLiteral("МИРА")),
                          TempStore::row(2, QStringLiteral("ПЕТРОВ П.П."), 102, 2, 2, QStringLiteral("ЛЕНИНА")),
                          TempStore::row(3, QStringLiteral("СИДОРОВ С.С."), 103, 3, 3, QStringLiteral("ЛЕСНАЯ"))});
        store_ = std::make_unique<SqliteStore>(temp_.path());
        other_ = std::make_unique<SqliteStore>(temp_.path());
        other_->setBusyTimeout(50);
    }

    TempStore temp_;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<SqliteStore> other_;  // a second program on the same file
};

TEST_F(StoreWrite, WritesAreSeenByAnotherConnectionTheMomentTheyReturn)
{
    Record added = TempStore::row(10, QStringLiteral("Ёлкин"), 110, 4, std::nullopt, QStringLiteral("o'neil"));
    added[FieldId::Comment] = QStringLiteral("примечание");
    added.id = store_->insert(added);
    EXPECT_EQ(added.id, 4);
    EXPECT_EQ(other_->readById(added.id), added);

    Record changed = added;
    changed[FieldId::FIO] = QStringLiteral("Абрамов");
    changed[FieldId::Ndo] = QVariant();
    store_->update(changed);
    EXPECT_EQ(other_->readById(added.id), changed);
    EXPECT_EQ(other_->read(Order::Name, nullptr, Direction::Forward, nullptr, 1).front().id, added.id);

    store_->remove(2);
    EXPECT_EQ(other_->readById(2), std::nullopt);
    EXPECT_EQ(other_->count(), 3);
    EXPECT_NO_THROW(store_->remove(2));  // already gone is gone
}

TEST_F(StoreWrite, KeepsBlanksBlankAndComputesTheFoldedKeys)
{
    Record blank = TempStore::row(std::nullopt, QString(), std::nullopt, std::nullopt, std::nullopt, QString());
    blank.id = store_->insert(blank);
    EXPECT_EQ(store_->readById(blank.id), blank);

    Record mixed = TempStore::row(20, QStringLiteral("ЁлКиН O'Brien"), 5, 6, 7, QStringLiteral("Проспект МИРА"));
    mixed.id = store_->insert(mixed);
    EXPECT_EQ(rawText(temp_.path(), QStringLiteral("SELECT FIO_key || '|' || Ul_key FROM Phones WHERE id = %1").arg(mixed.id)),
              QStringLiteral("ёлкин o'brien|проспект мира"));
    EXPECT_EQ(rawText(temp_.path(), QStringLiteral("SELECT quote(FIO) || quote(FIO_key) FROM Phones WHERE id = %1").arg(blank.id)),
              QStringLiteral("NULL''"));
}

TEST_F(StoreWrite, ADuplicateNumberIsRefusedAndNothingIsStored)
{
    const QString message = QStringLiteral("Запись с номером N=2 уже есть в справочнике");
    EXPECT_EQ(errorOf([&] { store_->insert(TempStore::row(2, QStringLiteral("НОВЫЙ"), 1, 1, 1, QString())); }), message);
    EXPECT_EQ(store_->count(), 3);

    Record first = *store_->readById(1);
    first[FieldId::N] = 2;
    first[FieldId::FIO] = QStringLiteral("ИЗМЕНЁН");
    EXPECT_EQ(errorOf([&] { store_->update(first); }), message);
    EXPECT_EQ(other_->readById(1)->values[int(FieldId::FIO)], QVariant(QStringLiteral("ИВАНОВ И.И.")));
}

TEST_F(StoreWrite, AHeldLockBlocksOtherWritersUntilTheEditIsPosted)
{
    store_->lockRecord(1);
    const QString busy = busyMessage(temp_.path());
    EXPECT_EQ(errorOf([&] { other_->insert(TempStore::row(9, QStringLiteral("Х"), 9, 9, 9, QString())); }), busy);
    EXPECT_EQ(errorOf([&] { other_->remove(3); }), busy);
    EXPECT_EQ(errorOf([&] { other_->lockRecord(2); }), busy);
    EXPECT_EQ(other_->count(), 3);  // reading goes on
    EXPECT_EQ(other_->readById(3)->id, 3);

    // A refused duplicate keeps the lock so the edit can be put right.
    Record edited = *store_->readById(1);
    edited[FieldId::N] = 3;
    EXPECT_EQ(errorOf([&] { store_->update(edited); }), QStringLiteral("Запись с номером N=3 уже есть в справочнике"));
    EXPECT_EQ(errorOf([&] { other_->remove(3); }), busy);

    edited[FieldId::N] = 33;
    store_->update(edited);
    EXPECT_EQ(other_->readById(1)->values[int(FieldId::N)], QVariant(33));
    EXPECT_NO_THROW(other_->remove(3));
}

TEST_F(StoreWrite, ReleasingTheLockWritesNothing)
{
    store_->lockRecord(2);
    store_->releaseLock();
    EXPECT_NO_THROW(store_->releaseLock());
    EXPECT_NO_THROW(other_->remove(2));
    EXPECT_EQ(store_->count(), 2);
}

TEST_F(StoreWrite, ARecordRemovedByAnotherProgramCannotBeLockedOrUpdated)
{
    const Record second = *store_->readById(2);
    other_->remove(2);
    const QString gone = QStringLiteral("Запись не найдена в справочнике: её удалила другая программа");
    EXPECT_EQ(errorOf([&] { store_->lockRecord(2); }), gone);
    EXPECT_NO_THROW(other_->insert(TempStore::row(8, QString(), 8, 8, 8, QString())));  // no lock left behind
    EXPECT_EQ(errorOf([&] { store_->update(second); }), gone);
    EXPECT_EQ(store_->readById(2), std::nullopt);
}

TEST_F(StoreWrite, TheChangeCounterMovesWithEveryWriteFromAnywhere)
{
    const std::uint64_t start = store_->changeCounter();
    store_->read(Order::Name, nullptr, Direction::Forward, nullptr, 10);
    EXPECT_EQ(store_->changeCounter(), start);
    store_->insert(TempStore::row(7, QString(), 7, 7, 7, QString()));
    const std::uint64_t afterOwn = store_->changeCounter();
    EXPECT_NE(afterOwn, start);
    other_->remove(1);
    EXPECT_NE(store_->changeCounter(), afterOwn);
}

TEST_F(StoreWrite, FilteredReadsFollowChangesFromAnywhere)
{
    const Condition filter = textPrefix(FieldId::FIO, QStringLiteral("П"));
    EXPECT_EQ(idsOf(store_->read(Order::Name, nullptr, Direction::Forward, &filter, 10)), std::vector<std::int64_t>{2});
    const std::int64_t added = other_->insert(TempStore::row(4, QStringLiteral("ПАВЛОВ"), 1, 1, 1, QString()));
    EXPECT_EQ(idsOf(store_->read(Order::Name, nullptr, Direction::Forward, &filter, 10)),
              (std::vector<std::int64_t>{added, 2}));
    store_->remove(2);
    EXPECT_EQ(idsOf(store_->read(Order::Name, nullptr, Direction::Forward, &filter, 10)), std::vector<std::int64_t>{added});
}

TEST_F(StoreWrite, APostedRecordSurvivesTheProgramDyingRightAfter)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            SqliteStore store(temp_.path());
            store.insert(TempStore::row(77, QStringLiteral("УЦЕЛЕВШИЙ"), 77, 7, 7, QString()));
            _exit(0);  // no destructors, no checkpoint, no orderly close
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Condition match = numberEquals(FieldId::N, 77);
    const std::optional<Record> found = temp_.open()->findFirst(Order::Primary, match, nullptr);
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)[FieldId::FIO], QVariant(QStringLiteral("УЦЕЛЕВШИЙ")));
}

TEST_F(StoreWrite, ValuesNoFieldCanHoldAreReportedNotMangled)
{
    {
        SqliteConnection raw(temp_.path(), SQLITE_OPEN_READWRITE);
        raw.exec(QStringLiteral("UPDATE Phones SET NT = 5000000000 WHERE id = 2; UPDATE Phones SET Ndo = 'пять' WHERE id = 3"));
    }
    // Reading never fails on a value: the field reads blank and the fault is
    // told, naming the record and the field.
    const std::optional<Record> two = store_->readById(2);
    const std::optional<Record> three = store_->readById(3);
    ASSERT_TRUE(two && three);
    EXPECT_TRUE((*two)[FieldId::NT].isNull());
    EXPECT_TRUE((*three)[FieldId::Ndo].isNull());
    const std::vector<ValueFault> faults = store_->takeValueFaults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].message,
              QStringLiteral("В справочнике %1 запись id=2 хранит в поле NT значение 5000000000, которое поле не может "
                             "вместить (оно не 32-битное целое); поле показано пустым")
                  .arg(temp_.path()));
    EXPECT_EQ(faults[1].id, 3);
    EXPECT_EQ(faults[1].field, FieldId::Ndo);
    EXPECT_TRUE(faults[1].message.contains(QStringLiteral("значение 'пять',")));
    EXPECT_TRUE(store_->takeValueFaults().empty());
    Record bad = TempStore::row(50, QString(), std::nullopt, std::nullopt, std::nullopt, QString());
    bad[FieldId::NT] = QStringLiteral("двенадцать");
    EXPECT_EQ(errorOf([&] { store_->insert(bad); }), QStringLiteral("Недопустимое значение поля NT: двенадцать"));
    EXPECT_EQ(store_->count(), 3);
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
    EXPECT_EQ(errorOf([&] { BulkWriter writer(temp.path()); }), QStringLiteral("Справочник не найден: %1").arg(temp.path()));
}

}  // namespace
}  // namespace tarvik
