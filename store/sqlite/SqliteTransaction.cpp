// Begin, commit and a checked rollback in one place for every write path.
#include "store/sqlite/SqliteTransaction.h"

#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteErrors.h"

namespace tarvik {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection)
{
    connection_.exec(sqlText::beginWrite());
}

SqliteTransaction::~SqliteTransaction()
{
    if (!open_)
        return;
    try {
        rollback();
    } catch (const Error& failure) {
        connection_.keepFailure(failure);
    }
}

void SqliteTransaction::commit()
{
    try {
        connection_.exec(sqlText::commit());
        open_ = false;
    } catch (const Error& failure) {
        try {
            rollback();
        } catch (const Error& rollbackFailure) {
            throw Error(storeMessage::bothFailed(failure.message(), rollbackFailure.message()));
        }
        throw;
    }
}

void SqliteTransaction::rollback()
{
    open_ = false;
    if (connection_.inTransaction())
        connection_.exec(sqlText::rollback());
}

void setJournalMode(SqliteConnection& connection, const QString& mode)
{
    bool set = false;
    try {
        SqliteStatement statement = connection.prepareOnce(sqlText::journalMode(mode));
        set = statement.step() && statement.text(0).compare(mode, Qt::CaseInsensitive) == 0;
    } catch (const SqliteFailure&) {
        // Busy or refused: the file stays as it was, which is what is said.
    }
    if (!set)
        throw Error(journalModeKept(connection.path(), mode));
}

}  // namespace tarvik
