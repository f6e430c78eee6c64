#pragma once

#include <QString>
#include <cstdint>

namespace tarvik {

// The record locks of one store file, kept beside it in PATH-lock (PATH the
// file's own, links resolved): the lock of record `id` is a write lock on the
// byte at offset `id`, an open file description lock, so that two stores open
// in one process exclude each other as two programs do, and the system drops
// every lock when its holder ends.
// The store file itself is never locked this way: its locks are SQLite's.
// The lock file is made at the first lock, with the store file's permissions.
class RecordLockFile {
public:
    explicit RecordLockFile(const QString& storePath);
    ~RecordLockFile();
    RecordLockFile(const RecordLockFile&) = delete;
    RecordLockFile& operator=(const RecordLockFile&) = delete;

    // Takes the lock of record `id` at once; false when another holder has
    // it. Taking a lock this file already holds succeeds. A lock file that
    // cannot be made or opened for writing raises the store's message.
    bool tryLock(std::int64_t id);
    void unlock(std::int64_t id);

    static QString pathFor(const QString& storePath);

private:
    void openFile();

    QString storePath_;
    QString path_;
    int fd_ = -1;  // Owned.
};

}  // namespace tarvik
