#pragma once

#include <QString>

namespace tarvik {

class SqliteConnection;

// The structure of the table "Phones" in a SQLite store.
namespace sqliteSchema {

// The table and the indexes of the orders, as `create` makes them.
QString tableSql();
QString indexesSql();
QString dropIndexesSql();

// The record count the store keeps itself, so that counting costs one row
// read at any size: a one-row table PhonesCount kept exact by insert and
// delete triggers on Phones, whoever writes the file. `create` makes it;
// `phonesdb check --repair` adds it to an older file. The table's statement
// starts the count at the rows already stored.
QString countTableSql();
QString countTriggersSql();
QString dropCountTriggersSql();
// Whether the file keeps the count (the table and both triggers are there).
bool keepsCount(SqliteConnection& connection);

// The key columns FIO_key and Ul_key of a row that another program wrote
// (the sqlite3 shell, a spreadsheet's link) without them: triggers that fold
// its texts as the program does when it was inserted with blank keys, or
// when its texts changed and its keys did not. `create` makes them; `phonesdb
// check --repair` adds them to an older file.
QString keysTriggersSql();
QString dropKeysTriggersSql();

// Raises the store's error naming `path` when the connection's table
// "Phones" is missing or not the shape the store reads and writes.
void check(SqliteConnection& connection);

}  // namespace sqliteSchema
}  // namespace tarvik
