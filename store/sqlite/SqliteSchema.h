#pragma once

#include <QString>

namespace tarvik {

class SqliteConnection;

// The structure of the table "Phones" in a SQLite store.
namespace sqliteSchema {

// Blank integers stand below every 32-bit number inside keys, so that blanks
// sort first and no key holds NULL (a row-value comparison with NULL is
// never true).
inline constexpr qint64 kBlankInteger = -4294967296LL;

// The table and the indexes of the orders, as `create` makes them.
QString tableSql();
QString indexesSql();
QString dropIndexesSql();

// Raises the store's error naming `path` when the connection's table
// "Phones" is missing or not the shape the store reads and writes.
void check(SqliteConnection& connection);

}  // namespace sqliteSchema
}  // namespace tarvik
