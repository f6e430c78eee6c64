// The write transaction that every write path uses, on both engines: what a
// dropped or failed transaction leaves behind, a failure to end one that is
// never lost, and a bulk load that cannot end cleanly saying so.
#include "errors/Error.h"
#include "store/postgres/PgConnection.h"
#include "store/sqlite/BulkWriter.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteStore.h"
#include "store/sqlite/SqliteTransaction.h"
#include "StoreFixture.h"
#include "support/EngineStore.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using namespace storetest;

// Counts through a connection of its own, so it sees what is committed and not what the connection
// under test still holds in an open transaction.
qint64 rows(const QString& path)
{
    SqliteConnection connection(path, SqliteConnection::Access::ReadOnly);
    return connection.queryInt64(QStringLiteral("SELECT count(*) FROM Phones"));
}

// Opens no transaction itself: the row belongs to the one the caller has open, or is committed at
// once if there is none.
void insertOne(SqliteConnection& connection)
{
    connection.exec(QStringLiteral("INSERT INTO Phones(N, FIO_key, Ul_key) VALUES(777, '', '')"));
}

TEST(StoreTransaction, ADroppedTransactionStoresNothingAndACommittedOneStoresAll)
{
    TempStore temp;
    temp.createEmpty();
    SqliteConnection connection(temp.path(), SqliteConnection::Access::ReadWrite);
    {
        // Leaves the block without commit(), so the destructor has to roll back.
        SqliteTransaction transaction(connection);
        insertOne(connection);
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(rows(temp.path()), 0);
    {
        SqliteTransaction transaction(connection);
        insertOne(connection);
        transaction.commit();
        // After commit() the transaction counts as closed, so the destructor that follows has
        // nothing to undo.
        EXPECT_FALSE(transaction.open());
    }
    EXPECT_EQ(rows(temp.path()), 1);
}

// A reader in the middle of a read keeps a file out of WAL from committing
// and from changing its journal mode.
class HeldReader {
public:
    explicit HeldReader(const QString& path) : connection_(path, SqliteConnection::Access::ReadOnly)
    {
        // BEGIN alone takes no lock in SQLite. The count below takes the shared lock, which is
        // then held until ROLLBACK.
        connection_.exec(QStringLiteral("BEGIN"));
        connection_.queryInt64(QStringLiteral("SELECT count(*) FROM Phones"));
    }
    ~HeldReader() { connection_.exec(QStringLiteral("ROLLBACK")); }

private:
    SqliteConnection connection_;
};

TEST(StoreTransaction, AFailedCommitRollsBackAndRaises)
{
    TempStore temp;
    temp.createEmpty();
    SqliteConnection connection(temp.path(), SqliteConnection::Access::ReadWrite);
    // In WAL a reader would not hold the commit back, so the test leaves that mode. The 50 ms
    // timeout makes the blocked commit fail soon.
    connection.exec(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA busy_timeout = 50"));
    {
        SqliteTransaction transaction(connection);
        insertOne(connection);
        // The reader comes after the insert, whose lock still admits readers; only the commit
        // needs the file alone. Declared last, it is also released first.
        HeldReader reader(temp.path());
        EXPECT_THROW(transaction.commit(), Error);
        EXPECT_FALSE(transaction.open());
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(rows(temp.path()), 0);
}

TEST(StoreTransaction, AFailureKeptByTheConnectionIsRaisedByItsNextStatementOnce)
{
    TempStore temp;
    temp.createEmpty();
    SqliteConnection connection(temp.path(), SqliteConnection::Access::ReadWrite);
    // Stands in for a rollback that failed where nothing could be thrown. The next statement
    // raises it instead of running, and the one after works normally.
    connection.keepFailure(Error(QStringLiteral("отмена не удалась")));
    try {
        insertOne(connection);
        ADD_FAILURE() << "the kept failure was dropped";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("отмена не удалась"));
    }
    EXPECT_EQ(rows(temp.path()), 0);  // the statement that raised it did not run
    EXPECT_NO_THROW(insertOne(connection));
    EXPECT_EQ(rows(temp.path()), 1);
}

TEST(StoreTransaction, AWriteThatCannotCommitStoresNothingAndLeavesTheStoreUsable)
{
    TempStore temp;
    temp.createWith(fixtureRecords(5));
    // In the rollback journal a reader holds writers off; a store opened
    // while a reader holds the file cannot put it back in WAL.
    SqliteConnection setup(temp.path(), SqliteConnection::Access::ReadWrite);
    setup.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // Held by pointer so that the store, opened inside the block, outlives the reader that kept it
    // out of WAL.
    std::unique_ptr<SqliteStore> opened;
    {
        HeldReader reader(temp.path());
        opened = std::make_unique<SqliteStore>(temp.path());
    }
    SqliteStore& store = *opened;
    store.setBusyTimeout(50);
    {
        HeldReader reader(temp.path());
        EXPECT_THROW(store.insert(TempStore::row(9001, QStringLiteral("НОВЫЙ"), 1, 1, 1, {})), Error);
        // Reads still succeed beside the held reader; only the writes are expected to throw.
        store.lockRecord(store.read(Order::Primary, nullptr, Direction::Forward, nullptr, 1).front().id);
        Record changed = store.read(Order::Primary, nullptr, Direction::Forward, nullptr, 1).front();
        changed.values[int(FieldId::FIO)] = QStringLiteral("ИЗМЕНЁН");
        EXPECT_THROW(store.update(changed), Error);
    }
    EXPECT_EQ(store.count(), 5);
    // The insert that failed above now succeeds, which shows that neither failed write left a
    // transaction open.
    EXPECT_NO_THROW(store.insert(TempStore::row(9001, QStringLiteral("НОВЫЙ"), 1, 1, 1, {})));
    EXPECT_EQ(store.count(), 6);
}

TEST(BulkWriter, ALoadThatCannotPutTheFileBackInWalSaysSo)
{
    TempStore temp;
    temp.createEmpty();
    // Compared as the end of the message, which leaves room for the load's own failure before it.
    const QString kept = QStringLiteral("Справочник %1 не удалось перевести в режим журнала WAL").arg(temp.path());
    BulkWriter writer(temp.path());  // an empty file: loaded out of WAL
    for (const Record& r : fixtureRecords(20))
        writer.add(r);
    QString message;
    {
        // Held throughout finish(), so the reader blocks both the commit and the return to WAL.
        HeldReader reader(temp.path());
        try {
            writer.finish();
        } catch (const Error& error) {
            message = error.message();
        }
    }
    // Without an exception the message stays empty and fails here, so a silent finish() is caught
    // too.
    EXPECT_TRUE(message.endsWith(kept)) << message.toStdString();
    EXPECT_EQ(rows(temp.path()), 0);
}

TEST(ServerTransaction, ACommitAfterAFailedStatementRaisesAndStoresNothing)
{
    SKIP_WITHOUT_SERVER(EngineKind::Server);
    EngineStore temp(EngineKind::Server);
    temp.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ"), 101, 1, 1, QStringLiteral("МИРА"))});
    const QString count = QStringLiteral("SELECT count(*) FROM phones");
    PgConnection connection(temp.location());
    {
        PgTransaction transaction(connection);
        connection.exec(QStringLiteral("INSERT INTO phones(n, fio_key, ul_key) VALUES (2, '', '')"));
        // PostgreSQL aborts the whole transaction on a failed statement and then answers COMMIT
        // with a rollback, without an error. commit() has to notice that and throw, or the lost
        // insert would pass for stored.
        EXPECT_THROW(connection.exec(QStringLiteral("SELECT no_such_column FROM phones")), Error);
        EXPECT_THROW(transaction.commit(), Error);
    }
    EXPECT_EQ(connection.run(count).int64(0, 0), 1);
    {
        // The same connection takes a new transaction after the failed one. Dropped without
        // commit, it leaves the count at the one original row.
        PgTransaction transaction(connection);
        connection.exec(QStringLiteral("INSERT INTO phones(n, fio_key, ul_key) VALUES (2, '', '')"));
    }
    EXPECT_EQ(connection.run(count).int64(0, 0), 1);
}

}  // namespace
}  // namespace tarvik
