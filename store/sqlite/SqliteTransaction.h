#pragma once

#include <QString>

namespace tarvik {

class SqliteConnection;

// One write transaction of a SQLite connection. It begins when made (taking
// the file's write lock at once) and ends by commit() or rollback(); dropped
// while still open, it rolls back. A failure to end it is never lost:
// commit() and rollback() raise it, and the destructor, which cannot, leaves
// it with the connection, whose next statement raises it.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Commits; when the commit fails, rolls back and raises the failure (both
    // failures when the rollback fails too).
    void commit();
    // Rolls back; nothing to do when SQLite has already rolled back after a
    // failed statement.
    void rollback();
    bool open() const { return open_; }

private:
    SqliteConnection& connection_;  // Not owned.
    bool open_ = true;
};

// Sets the journal mode of the connection's file ("wal", "delete") and
// raises an error when the file stays in another mode.
void setJournalMode(SqliteConnection& connection, const QString& mode);

}  // namespace tarvik
