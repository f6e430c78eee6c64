// Writes on both engines: durable single-record transactions, the record
// lock against a second program or desk, refused writes that leave nothing
// behind, and changes seen from anywhere.
#include "errors/Error.h"
#include "store/sqlite/SqliteStore.h"
#include "support/EngineStore.h"
#include "StoreFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvik {
namespace {

using namespace storetest;

// Compared word for word on both engines, so the file and the server must refuse with the same
// text.
const QString kLockedElsewhere = QStringLiteral("Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");

// Each test runs once per engine against two stores opened on the same data: store_ is the program
// under test, other_ the second one that looks on or interferes.
class StoreWrite : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        // Comes before any store is made, so that a skipped run does not try to open one.
        SKIP_WITHOUT_SERVER(GetParam());
        makeStores(ServerPlace::Schema);
    }

    // Three subscribers, and two programs on them.
    void makeStores(ServerPlace place)
    {
        // The stores go before the place they are open on is replaced; this matters on the second
        // call, when a test moves to a database of its own.
        store_.reset();
        other_.reset();
        temp_ = std::make_unique<EngineStore>(GetParam(), place);
        // Ids follow the order of the rows, so ids 1 to 3 match N 1 to 3, and the tests below name
        // records by these numbers.
        temp_->createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И.И."), 101, 1, 1, QStringLiteral("МИРА")),
                           TempStore::row(2, QStringLiteral("ПЕТРОВ П.П."), 102, 2, 2, QStringLiteral("ЛЕНИНА")),
                           TempStore::row(3, QStringLiteral("СИДОРОВ С.С."), 103, 3, 3, QStringLiteral("ЛЕСНАЯ"))});
        store_ = temp_->open();
        other_ = temp_->open();
        // A second program on the same file gives up soon on a held lock.
        if (auto* file = dynamic_cast<SqliteStore*>(other_.get()))
            file->setBusyTimeout(50);
    }

    // Whether the other store's change counter moves within a second: at
    // once on the file, by a notification from the server.
    bool counterMoves(Store& store, std::uint64_t from)
    {
        QElapsedTimer timer;
        timer.start();
        while (store.changeCounter() == from && timer.elapsed() < 1000)
            QThread::msleep(5);
        // Read once more, so a move that comes just at the deadline still counts.
        return store.changeCounter() != from;
    }

    // Members are destroyed in reverse order: declared first, temp_ outlives both stores opened
    // from it.
    std::unique_ptr<EngineStore> temp_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Store> other_;  // a second program or desk on the same store
};

TEST_P(StoreWrite, WritesAreSeenByAnotherConnectionTheMomentTheyReturn)
{
    // Tab, quote, backslash and, in the comment, a line break must come back unchanged on both
    // engines.
    Record added = TempStore::row(10, QStringLiteral("Ёлкин\tO'Brien\\"), 110, 4, std::nullopt, QStringLiteral("o'neil"));
    added[FieldId::Comment] = QStringLiteral("строка\nвторая");
    added.id = store_->insert(added);
    EXPECT_EQ(added.id, 4);
    EXPECT_EQ(other_->readById(added.id), added);

    Record changed = added;
    changed[FieldId::FIO] = QStringLiteral("Абрамов");
    // An update must be able to clear a field, not only to replace its value.
    changed[FieldId::Ndo] = QVariant();
    store_->update(changed);
    EXPECT_EQ(other_->readById(added.id), changed);
    // "Абрамов" now comes first by name, so the update has to refresh the folded key along with
    // the text.
    EXPECT_EQ(other_->read(Order::Name, nullptr, Direction::Forward, nullptr, 1).front().id, added.id);

    store_->remove(2);
    EXPECT_EQ(other_->readById(2), std::nullopt);
    // Three records, one added, one removed.
    EXPECT_EQ(other_->count(), 3);
    EXPECT_NO_THROW(store_->remove(2));  // already gone is gone
}

TEST_P(StoreWrite, KeepsBlanksBlankAndComputesTheFoldedKeys)
{
    Record blank = TempStore::row(std::nullopt, QString(), std::nullopt, std::nullopt, std::nullopt, QString());
    // Stored as an empty text but expected back as null, which is why the field is reset below
    // before the comparison.
    blank[FieldId::Comment] = QString(QLatin1String(""));  // the empty text is a blank
    blank.id = store_->insert(blank);
    blank[FieldId::Comment] = QVariant();
    EXPECT_EQ(store_->readById(blank.id), blank);

    Record mixed = TempStore::row(20, QStringLiteral("ЁлКиН O'Brien"), 5, 6, 7, QStringLiteral("Проспект МИРА"));
    mixed.id = store_->insert(mixed);
    // Reads the columns directly, past the store's own reading code, to see what was really
    // written.
    EXPECT_EQ(temp_->rawText(QStringLiteral("SELECT FIO_key || '|' || Ul_key FROM Phones WHERE id = %1").arg(mixed.id)),
              QStringLiteral("ёлкин o'brien|проспект мира"));
    // A blank name is stored as NULL but its key as an empty text. Joining with || gives NULL as
    // soon as one part is NULL, so "NULL//" comes out only if the key is an empty text and not
    // NULL.
    EXPECT_EQ(temp_->rawText(QStringLiteral("SELECT CASE WHEN FIO IS NULL AND Comment IS NULL THEN 'NULL' ELSE 'set' "
                                            "END || '/' || FIO_key || '/' FROM Phones WHERE id = %1")
                                 .arg(blank.id)),
              QStringLiteral("NULL//"));
}

TEST_P(StoreWrite, RefusedWritesStoreNothing)
{
    const QString duplicate = QStringLiteral("Запись с номером N=2 уже есть в справочнике");
    EXPECT_EQ(errorOf([&] { store_->insert(TempStore::row(2, QStringLiteral("НОВЫЙ"), 1, 1, 1, QString())); }), duplicate);
    // The name is changed along with the duplicate number, so a write applied in part would show
    // in the check of record 1 at the end.
    Record first = *store_->readById(1);
    first[FieldId::N] = 2;
    first[FieldId::FIO] = QStringLiteral("ИЗМЕНЁН");
    EXPECT_EQ(errorOf([&] { store_->update(first); }), duplicate);

    // A word, a number beyond the 32-bit limit of 2147483647, and a fraction: each must be refused
    // by name of field and value, not rounded or cut.
    const struct {
        FieldId field;
        QVariant value;
        QString message;
    } badValues[] = {
        {FieldId::NT, QStringLiteral("двенадцать"), QStringLiteral("Недопустимое значение поля NT: двенадцать")},
        {FieldId::Ndo, qint64(5000000000), QStringLiteral("Недопустимое значение поля Ndo: 5000000000")},
        {FieldId::N, QStringLiteral("1.5"), QStringLiteral("Недопустимое значение поля N: 1.5")},
    };
    for (const auto& c : badValues) {
        // N=50 is free and the other fields are blank, so the bad value is the only reason left
        // for a refusal.
        Record bad = TempStore::row(50, QString(), std::nullopt, std::nullopt, std::nullopt, QString());
        bad[c.field] = c.value;
        EXPECT_EQ(errorOf([&] { store_->insert(bad); }), c.message);
        Record edited = *store_->readById(3);
        edited[c.field] = c.value;
        EXPECT_EQ(errorOf([&] { store_->update(edited); }), c.message);
    }
    // Checked through the other store, which sees only what was really committed.
    EXPECT_EQ(other_->count(), 3);
    EXPECT_EQ(other_->readById(1)->values[int(FieldId::FIO)], QVariant(QStringLiteral("ИВАНОВ И.И.")));
    EXPECT_EQ(other_->readById(3), store_->readById(3));
}

// Who may write while one program or desk holds the lock of record 1:
// everybody but on that record, on the file as on a server.
TEST_P(StoreWrite, AHeldLockRefusesOtherWritersAtOnceUntilTheEditIsPosted)
{
    store_->lockRecord(1);
    const QString locked = kLockedElsewhere;
    // Reads the record at the moment the case runs, so the edit starts from its current state.
    const auto changed = [&](std::int64_t id) {
        Record record = *other_->readById(id);
        record[FieldId::Comment] = QStringLiteral("другая программа");
        return record;
    };
    // The cases run in order on one store, so each must leave no lock behind for the next: the
    // first of the two edits of record 2 releases its lock, the second posts its update.
    const struct {
        const char* what;
        std::function<void()> write;
        QString refusal;  // empty: the write goes ahead
    } cases[] = {
        {"lock the same record", [&] { other_->lockRecord(1); }, locked},
        {"remove the same record", [&] { other_->remove(1); }, locked},
        {"lock another record", [&] { other_->lockRecord(2); other_->releaseLock(); }, QString()},
        {"edit another record", [&] { other_->lockRecord(2); other_->update(changed(2)); }, QString()},
        {"update another record unlocked", [&] { other_->update(changed(3)); }, QString()},
        {"add a record", [&] { other_->insert(TempStore::row(9, QStringLiteral("Х"), 9, 9, 9, QString())); }, QString()},
    };
    // One limit for all six cases. Even if both refusals used up the 50 ms busy timeout on the
    // file, the total would stay far below 2000 ms.
    QElapsedTimer timer;
    timer.start();
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.write), c.refusal.isEmpty() ? QStringLiteral("(no error)") : c.refusal) << c.what;
    EXPECT_LT(timer.elapsed(), 2000) << "a refusal must not wait for the lock";
    EXPECT_EQ(other_->readById(3)->values[int(FieldId::Comment)], QVariant(QStringLiteral("другая программа")));
    EXPECT_TRUE(store_->readById(1)->values[int(FieldId::Comment)].isNull());

    // A refused duplicate keeps the lock so the edit can be put right.
    Record edited = *store_->readById(1);
    // N=3 belongs to record 3, so this post must fail; the removal tried next by the other store
    // shows that the lock is still held.
    edited[FieldId::N] = 3;
    EXPECT_EQ(errorOf([&] { store_->update(edited); }), QStringLiteral("Запись с номером N=3 уже есть в справочнике"));
    EXPECT_EQ(errorOf([&] { other_->remove(1); }), locked);

    // A free number lets the same edit through, and posting it ends the lock: the other store can
    // now lock and remove the record.
    edited[FieldId::N] = 33;
    store_->update(edited);
    EXPECT_EQ(other_->readById(1)->values[int(FieldId::N)], QVariant(33));
    EXPECT_NO_THROW(other_->lockRecord(1));
    other_->releaseLock();
    EXPECT_NO_THROW(other_->remove(1));
}

TEST_P(StoreWrite, ReleasingTheLockWritesNothing)
{
    store_->lockRecord(2);
    store_->releaseLock();
    // Releasing with no lock held must do nothing, so callers need not keep track.
    EXPECT_NO_THROW(store_->releaseLock());
    EXPECT_NO_THROW(other_->remove(2));
    EXPECT_EQ(store_->count(), 2);
    EXPECT_EQ(other_->readById(1), store_->readById(1));
}

TEST_P(StoreWrite, ARecordRemovedByAnotherProgramCannotBeLockedOrUpdated)
{
    // Taken before the removal, as a program would hold a record on screen while another deletes
    // it.
    const Record second = *store_->readById(2);
    other_->remove(2);
    const QString gone = QStringLiteral("Запись не найдена в справочнике: её удалила другая программа");
    EXPECT_EQ(errorOf([&] { store_->lockRecord(2); }), gone);
    EXPECT_NO_THROW(other_->insert(TempStore::row(8, QString(), 8, 8, 8, QString())));  // no lock left behind
    // An update that finds no row must be reported as an error; otherwise the edit would be lost
    // without a word.
    EXPECT_EQ(errorOf([&] { store_->update(second); }), gone);
    EXPECT_EQ(store_->readById(2), std::nullopt);
}

TEST_P(StoreWrite, TheChangeCounterMovesWithEveryWriteFromAnywhere)
{
    // Its own database: no other suite's change moves the counter.
    makeStores(ServerPlace::Database);
    const std::uint64_t start = store_->changeCounter();
    store_->read(Order::Name, nullptr, Direction::Forward, nullptr, 10);
    // Reading must leave the counter alone, or a reader watching it would refresh for its own
    // reads.
    EXPECT_EQ(store_->changeCounter(), start);
    store_->insert(TempStore::row(7, QString(), 7, 7, 7, QString()));
    const std::uint64_t afterOwn = store_->changeCounter();
    // Only a difference is asked for, not a step of one. The store's own write must show at once,
    // without polling.
    EXPECT_NE(afterOwn, start);
    other_->remove(1);
    EXPECT_TRUE(counterMoves(*store_, afterOwn));
    // A new starting point, so the next check cannot be met by the removal above.
    const std::uint64_t afterOther = store_->changeCounter();
    Record second = *other_->readById(2);
    second[FieldId::Comment] = QStringLiteral("изменено");
    other_->lockRecord(2);
    other_->update(second);
    EXPECT_TRUE(counterMoves(*store_, afterOther));
}

TEST_P(StoreWrite, FilteredReadsFollowChangesFromAnywhere)
{
    const Condition filter = textPrefix(FieldId::FIO, QStringLiteral("П"));
    // Sets a first result for the filter; the reads below must not answer from it once the data
    // has changed.
    EXPECT_EQ(idsOf(store_->read(Order::Name, nullptr, Direction::Forward, &filter, 10)), std::vector<std::int64_t>{2});
    const std::int64_t added = other_->insert(TempStore::row(4, QStringLiteral("ПАВЛОВ"), 1, 1, 1, QString()));
    // "ПАВЛОВ" sorts before "ПЕТРОВ", so the new record must be placed, not appended. The outer
    // brackets keep the comma from splitting the macro's arguments.
    EXPECT_EQ(idsOf(store_->read(Order::Name, nullptr, Direction::Forward, &filter, 10)),
              (std::vector<std::int64_t>{added, 2}));
    store_->remove(2);
    EXPECT_EQ(idsOf(store_->read(Order::Name, nullptr, Direction::Forward, &filter, 10)), std::vector<std::int64_t>{added});
}

TEST_P(StoreWrite, APostedRecordSurvivesTheProgramDyingRightAfter)
{
    // The child opens a store of its own, because a SQLite connection must not be carried across
    // fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            const std::unique_ptr<Store> store = temp_->open();
            store->insert(TempStore::row(77, QStringLiteral("УЦЕЛЕВШИЙ"), 77, 7, 7, QString()));
            _exit(0);  // no destructors, no checkpoint, no orderly close
        } catch (...) {
            // Nothing may be thrown out of the child, or it would go on running the test program
            // as a second copy; a failure is told by the exit code 2.
            _exit(2);
        }
    }
    int status = 0;
    // The parent looks only after the child has ended, so nothing the child still held open can
    // help the record survive.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Condition match = numberEquals(FieldId::N, 77);
    // Opened anew, so the record is read from what was stored and not from any state of store_.
    const std::optional<Record> found = temp_->open()->findFirst(Order::Primary, match, nullptr);
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)[FieldId::FIO], QVariant(QStringLiteral("УЦЕЛЕВШИЙ")));
}

// GoogleTest needs the names given here to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothEngines, StoreWrite, ::testing::Values(EngineKind::File, EngineKind::Server),
                         [](const auto& test) { return engineName(test.param); });

}  // namespace
}  // namespace tarvik
