#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvik {

class SqliteConnection;

// The history of the changes of a SQLite store: the table PhonesHistory and
// the triggers on Phones that add a row to it, in the writing transaction,
// for every insert, update and delete, whoever writes the file. The
// triggers use only SQLite's built-in functions, so that another program
// (the sqlite3 shell) writes as before; they sign each row "другая
// программа", and a connection of the program's own signs the rows of its
// writes with its user and host (signWrites()).
namespace sqliteHistory {

// The table, its indexes and the triggers, as `create` makes them.
QString createSql();
// The triggers alone: a bulk load rests them and records itself as one change.
QString triggersSql();
QString dropTriggersSql();
// Whether the file keeps a history.
bool present(SqliteConnection& connection);
// Signs the history rows that this connection's writes add with the
// running user and host; nothing when the file keeps no history.
void signWrites(SqliteConnection& connection);
// Records a bulk load of `count` records from `source` as one change.
void recordLoad(SqliteConnection& connection, const QString& source, std::int64_t count);
// Reports whether the file keeps its history; with `repair`, gives a file
// without it (made by an older phonesdb) the history, in one transaction.
QStringList check(SqliteConnection& connection, bool repair);

}  // namespace sqliteHistory
}  // namespace tarvik
