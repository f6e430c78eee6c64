// Turns SQLite result codes into the store's messages.
#include "store/sqlite/SqliteErrors.h"

#include <sqlite3.h>

#include <cerrno>

namespace tarvik {

bool refusesWriting(int code)
{
    // The low byte of an extended code is its primary code: 1544 (SQLITE_READONLY_DIRECTORY) gives
    // 8, SQLITE_READONLY.
    const int primary = code & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM;
}

QString journalModeKept(const QString& path, const QString& mode)
{
    return QStringLiteral("Справочник %1 не удалось перевести в режим журнала %2").arg(path, mode.toUpper());
}

// Words the message by the primary code, while the returned failure carries the full extended code
// for callers that look closer.
SqliteFailure sqliteError(sqlite3* db, int rc, const QString& path)
{
    // A file SQLite could not make or grow for want of room (its -shm at
    // opening, say) comes as an I/O error; the system's own error tells.
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    // EDQUOT, a used-up disk quota, counts as a full disk too. Replacing `rc` itself makes code()
    // report SQLITE_FULL along with the message.
    if ((rc & 0xff) == SQLITE_IOERR && (systemError == ENOSPC || systemError == EDQUOT))
        rc = SQLITE_FULL;
    // Captures `rc` by value, so it must stay below the replacement above.
    const auto failure = [rc](const QString& message) { return SqliteFailure(rc, message); };
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return failure(QStringLiteral("Справочник %1 занят другой программой; повторите попытку позже").arg(path));
    case SQLITE_READONLY:
        return failure(storeMessage::readOnly(path));
    case SQLITE_FULL:
        return failure(QStringLiteral("Недостаточно места на диске для записи в справочник %1").arg(path));
    case SQLITE_CORRUPT:
        return failure(QStringLiteral("Файл справочника %1 повреждён").arg(path));
    case SQLITE_NOTADB:
        return failure(storeMessage::notADatabase(path));
    case SQLITE_IOERR:
        return failure(QStringLiteral("Ошибка чтения или записи файла справочника %1").arg(path));
    case SQLITE_CANTOPEN:
        return failure(QStringLiteral("Не удаётся открыть справочник %1").arg(path));
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return failure(QStringLiteral("Нет доступа к справочнику %1").arg(path));
    case SQLITE_NOMEM:
        return failure(QStringLiteral("Недостаточно памяти для работы со справочником %1").arg(path));
    default:
        break;
    }
    // Other codes, such as a broken constraint, get SQLite's own text. Without a connection only
    // the general description of the code is available.
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return failure(QStringLiteral("Ошибка справочника %1: %2").arg(path, detail));
}

}  // namespace tarvik
