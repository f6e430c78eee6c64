#pragma once

#include "errors/Error.h"
#include "store/StoreMessages.h"

#include <QString>

struct sqlite3;

namespace tarvik {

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

// The message for a file left in another journal mode than `mode`.
QString journalModeKept(const QString& path, const QString& mode);

// The error for a failed SQLite call `rc` on `db` (which may be null when the
// connection itself could not be made).
SqliteFailure sqliteError(sqlite3* db, int rc, const QString& path);

}  // namespace tarvik
