#pragma once

#include "store/Error.h"

#include <QString>

struct sqlite3;

namespace tarvik {

// The store's own messages. They name the store's file so that the user can
// tell which directory failed; none ends with a full stop (the error box
// adds it).
namespace storeMessage {
QString notFound(const QString& path);
QString notADatabase(const QString& path);
QString malformedTable(const QString& path, const QString& detail);
QString readOnly(const QString& path);
QString duplicateNumber(qint64 n);
QString recordGone();
QString alreadyExists(const QString& path);
}  // namespace storeMessage

// A failed SQLite call: the store's message plus SQLite's extended result
// code, so that callers can word a refused write (a duplicate number).
class SqliteFailure : public Error {
public:
    SqliteFailure(int code, QString message) : Error(std::move(message)), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

// Whether SQLite's result `code` says that the file or medium refuses
// writing (or opening for it).
bool refusesWriting(int code);

// The error for a failed SQLite call `rc` on `db` (which may be null when the
// connection itself could not be made).
SqliteFailure sqliteError(sqlite3* db, int rc, const QString& path);

}  // namespace tarvik
