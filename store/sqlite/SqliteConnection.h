#pragma once

#include "store/KeptFailure.h"
#include "store/StoredKey.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvik {

class SqliteConnection;

// The type of a value as the file stores it (SQLite's own type codes).
enum class StoredType { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

// One use of a prepared statement. Cached statements stay prepared in their
// connection; the handle resets the statement and clears its bindings when it
// goes, so the next use starts clean. Columns and parameters count as SQLite
// counts them (parameters from 1, columns from 0).
class SqliteStatement {
public:
    // `inUse` marks a cached statement taken (null: the handle owns and
    // finalizes the statement).
    SqliteStatement(const SqliteConnection& connection, sqlite3_stmt* statement, bool* inUse);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    // A QVariant binds by its type: integers as integers, a StoredKey as the
    // value it holds, anything else that is not null as text (an empty text
    // stays '' and never becomes NULL).
    void bind(int index, const QVariant& value);
    void bindAll(const std::vector<QVariant>& values, int first = 1);
    void bindInt64(int index, qint64 value);
    void bindText(int index, const QString& text);
    void bindNull(int index);
    void bindStoredKey(int index, const StoredKey& key);

    // Advances to the next row: true with a row, false when done. A failure
    // raises the store's error.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    bool isNull(int column) const;
    qint64 int64(int column) const;
    QString text(int column) const;
    QByteArray bytes(int column) const;
    // The column's text bytes in place, valid until the next step.
    QByteArrayView textView(int column) const;
    StoredType columnType(int column) const;
    // The column's value exactly as stored, whatever its type.
    StoredKey storedKey(int column) const;

private:
    const SqliteConnection* connection_;  // Not owned.
    sqlite3_stmt* statement_;             // Owned when inUse_ is null (prepared for one use).
    bool* inUse_;                         // Not owned: the flag of the cache entry.
};

// An open SQLite connection with its prepared statements cached by SQL text
// (preparing costs a fifth of a page read).
class SqliteConnection {
public:
    // Opens `path` with the sqlite3_open_v2 flags given; raises the store's
    // error on failure.
    SqliteConnection(const QString& path, int openFlags);
    enum class Access { ReadWrite, ReadOnly };
    SqliteConnection(const QString& path, Access access);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens `path` for reading only and runs `firstUse` on it. A store kept
    // in WAL mode in a folder that refuses new files (a read-only mount)
    // cannot get the shared-memory file that readers need; no one can change
    // it there either, so it is then read as an unchanging file.
    static std::unique_ptr<SqliteConnection> openForReading(const QString& path,
                                                            const std::function<void(SqliteConnection&)>& firstUse);

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }
    // The path that messages name, when the connection was opened by URI.
    void setPath(const QString& path) { path_ = path; }
    bool readOnly() const;
    // Whether a transaction is open (SQLite ends one itself after some failures).
    bool inTransaction() const;
    // Whether the file keeps its texts as UTF-8, so that their bytes can be
    // read in place; asked of the file once.
    bool keepsUtf8() const;

    // Runs SQL text of one or more statements that return no rows.
    void exec(const QString& sql);
    // The statement for `sql`, prepared once and cached.
    SqliteStatement prepare(const QString& sql);
    // A statement prepared for this one use (EXPLAIN, schema checks).
    SqliteStatement prepareOnce(const QString& sql);
    qint64 queryInt64(const QString& sql);
    // The first value of `sql` as text; empty when it yields no row.
    QString queryText(const QString& sql);

    // Raises the store's error for the result code `rc` of this connection.
    [[noreturn]] void fail(int rc) const;

    void finalizeStatements();

    // Keeps a failure that arose where it could not be raised (a rollback
    // in a destructor); the next statement raises it instead of running.
    void keepFailure(const Error& failure) { keptFailure_.keep(failure); }

private:

    struct Cached {
        sqlite3_stmt* statement = nullptr;  // Owned.
        bool inUse = false;
    };

    sqlite3* db_ = nullptr;  // Owned.
    QString path_;
    KeptFailure keptFailure_;
    std::unordered_map<QString, Cached> cache_;  // nodes stay put, so handles may point into them
    mutable std::optional<bool> keepsUtf8_;
};

}  // namespace tarvik
