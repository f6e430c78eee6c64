// The file store's record lock: a byte of a lock file beside the store per
// record, so that one record is held and the others stay writable; a lock
// that goes with its process; an update checked against a program that
// ignores the lock; the lock file's permissions; stores it cannot serve.
#include "errors/Error.h"
#include "store/sqlite/RecordLockFile.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteStore.h"
#include "store/sqlite/SqliteTransaction.h"
#include "StoreFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>
#include "store/RecordChanged.h"
#include "store/StoreMessages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvik {
namespace {

using namespace storetest;

const QString kLockedElsewhere = QStringLiteral("Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");

class SqliteRecordLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_.createWith({TempStore::row(1, QStringLiteral("ИВАНОВ И.И."), 101, 1, 1, QStringLiteral("МИРА")),
                          TempStore::row(2, QStringLiteral("ПЕТРОВ П.П."), 102, 2, 2, QStringLiteral("ЛЕНИНА"))});
    }

    Record withComment(Store& store, std::int64_t id, const QString& comment)
    {
        Record record = *store.readById(id);
        record[FieldId::Comment] = comment;
        return record;
    }

    QString comment(std::int64_t id) const { return temp_.open()->readById(id)->values[int(FieldId::Comment)].toString(); }

    TempStore temp_;
};

// A second process holds record 1 until it is killed: this one is refused
// that record at once, writes the other, and gets it once the holder is gone.
TEST_F(SqliteRecordLock, ALockHoldsOneRecordAndGoesWithItsProcess)
{
    int locked[2];
    int release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(locked[0]);
        close(release[1]);
        char byte = 2;
        try {
            SqliteStore holder(temp_.path());
            holder.lockRecord(1);
            byte = 1;
            // Holds the lock until killed (the parent never writes).
            if (write(locked[1], &byte, 1) == 1)
                (void)!read(release[0], &byte, 1);
        } catch (...) {
            (void)!write(locked[1], &byte, 1);
        }
        _exit(0);
    }
    close(locked[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);

    SqliteStore store(temp_.path());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(errorOf([&] { store.lockRecord(1); }), kLockedElsewhere);
    EXPECT_EQ(errorOf([&] { store.update(withComment(store, 1, QStringLiteral("мимо блокировки"))); }), kLockedElsewhere);
    EXPECT_EQ(errorOf([&] { store.remove(1); }), kLockedElsewhere);
    EXPECT_LT(timer.elapsed(), 2000) << "a refusal must not wait for the lock";
    store.lockRecord(2);
    store.update(withComment(store, 2, QStringLiteral("рядом")));
    EXPECT_EQ(comment(2), QStringLiteral("рядом"));
    EXPECT_EQ(comment(1), QString());

    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(locked[0]);
    close(release[1]);
    store.lockRecord(1);
    store.update(withComment(store, 1, QStringLiteral("после")));
    EXPECT_EQ(comment(1), QStringLiteral("после"));
}

// A program that reaches the store through a link locks in the same lock
// file as one that names the file itself.
TEST_F(SqliteRecordLock, AStoreReachedThroughALinkSharesItsLocks)
{
    const QString link = temp_.folder() + QStringLiteral("/link.sqlite");
    ASSERT_TRUE(QFile::link(temp_.path(), link));
    SqliteStore byName(temp_.path());
    SqliteStore byLink(link);
    byLink.lockRecord(1);
    EXPECT_EQ(errorOf([&] { byName.lockRecord(1); }), kLockedElsewhere);
    EXPECT_FALSE(QFileInfo::exists(link + QStringLiteral("-lock")));
    byLink.releaseLock();
    EXPECT_NO_THROW(byName.lockRecord(1));
}

// A program that ignores the lock (the sqlite3 shell) changes the record
// during an edit: the edit's update is refused instead of writing over that
// change, and the edit ends (its lock let go) so that the record is read afresh.
TEST_F(SqliteRecordLock, AnUpdateOfARecordChangedBehindTheLockIsRefusedNeverWrittenOver)
{
    SqliteStore store(temp_.path());
    store.lockRecord(1);
    Record edited = withComment(store, 1, QStringLiteral("правка"));
    temp_.damage(QStringLiteral("UPDATE Phones SET NT = 999 WHERE id = 1"));

    try {
        store.updateFields(edited, {FieldId::Comment});
        ADD_FAILURE() << "the edit was written over the change";
    } catch (const RecordChanged& refused) {
        EXPECT_EQ(refused.message(), storeMessage::changedMeanwhile());
    }
    EXPECT_EQ(comment(1), QString());
    EXPECT_EQ(store.readById(1)->values[int(FieldId::NT)], QVariant(999));
    SqliteStore other(temp_.path());
    EXPECT_NO_THROW(other.lockRecord(1)) << "the refused edit let its lock go";
    other.releaseLock();

    // Unchanged since the lock, a record is written at once; one changed
    // and removed behind the lock is gone.
    store.lockRecord(2);
    store.update(withComment(store, 2, QStringLiteral("сразу")));
    EXPECT_EQ(comment(2), QStringLiteral("сразу"));
    store.lockRecord(2);
    const Record late = withComment(store, 2, QStringLiteral("поздно"));
    temp_.damage(QStringLiteral("DELETE FROM Phones WHERE id = 2"));
    EXPECT_THROW(store.update(late), RecordChanged);
    EXPECT_EQ(store.readById(2), std::nullopt);
}

// Only a program in a long write transaction makes a write wait, and then
// the store is busy; taking a record's lock never waits for it.
TEST_F(SqliteRecordLock, OnlyALongWriteTransactionMakesAWriteWait)
{
    SqliteStore store(temp_.path());
    store.setBusyTimeout(50);
    SqliteConnection program(temp_.path(), SqliteConnection::Access::ReadWrite);
    {
        SqliteTransaction longWrite(program);
        EXPECT_NO_THROW(store.lockRecord(1));
        EXPECT_EQ(errorOf([&] { store.update(withComment(store, 1, QStringLiteral("ждёт"))); }),
                  QStringLiteral("Справочник %1 занят другой программой; повторите попытку позже").arg(temp_.path()));
    }
    store.update(withComment(store, 1, QStringLiteral("записано")));
    EXPECT_EQ(comment(1), QStringLiteral("записано"));
}

TEST_F(SqliteRecordLock, TheLockFileTakesTheStoresPermissions)
{
    const QString lockPath = RecordLockFile::pathFor(temp_.path());
    EXPECT_EQ(lockPath, temp_.path() + QStringLiteral("-lock"));
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        SCOPED_TRACE(mode);
        QFile::remove(lockPath);
        ASSERT_EQ(chmod(temp_.path().toLocal8Bit().constData(), mode), 0);
        {
            SqliteStore store(temp_.path());
            EXPECT_FALSE(QFileInfo::exists(lockPath)) << "made only when a record is first locked";
            store.lockRecord(1);
            store.releaseLock();
        }
        struct stat made{};
        ASSERT_EQ(stat(lockPath.toLocal8Bit().constData(), &made), 0);
        EXPECT_EQ(made.st_mode & 0777, mode);
        EXPECT_TRUE(QFileInfo::exists(lockPath)) << "kept: another program may be holding it open";
    }
}

// A lock file this program may not write refuses the edit, naming the file;
// a store in a read-only folder is read-only and never makes one.
TEST_F(SqliteRecordLock, StoresWhoseRecordsCannotBeLockedSaySo)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    const QString lockPath = RecordLockFile::pathFor(temp_.path());
    {
        QFile made(lockPath);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(chmod(lockPath.toLocal8Bit().constData(), 0444), 0);
    {
        SqliteStore store(temp_.path());
        EXPECT_EQ(errorOf([&] { store.lockRecord(1); }),
                  QStringLiteral("Не удаётся заблокировать запись для правки: файл блокировок %1 недоступен: %2")
                      .arg(lockPath, QString::fromLocal8Bit(strerror(EACCES))));
        EXPECT_NO_THROW(store.insert(TempStore::row(3, QString(), 3, 3, 3, QString())));
    }
    QFile::remove(lockPath);

    ASSERT_EQ(chmod(temp_.folder().toLocal8Bit().constData(), 0555), 0);
    const auto restore = qScopeGuard([&] { chmod(temp_.folder().toLocal8Bit().constData(), 0755); });
    {
        SqliteStore store(temp_.path());
        EXPECT_TRUE(store.readOnly());
        EXPECT_EQ(errorOf([&] { store.lockRecord(1); }),
                  QStringLiteral("Справочник %1 открыт только для чтения: изменения невозможны").arg(temp_.path()));
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

}  // namespace
}  // namespace tarvik
