#pragma once

#include "store/Record.h"

namespace tarvik {

class SqliteStatement;

// Moving a Record in and out of SQLite statements.
namespace recordColumns {

// Reads the columns of sqlText::recordColumns() starting at `first`. A value
// that no field can hold (a number beyond 32 bits, text in a number field)
// raises the store's error naming the store `path`.
Record read(const SqliteStatement& statement, const QString& path, int first = 0);

// Binds the fields in storage order and then the key columns FIO_key and
// Ul_key, ten parameters from `first`.
void bind(SqliteStatement& statement, const Record& record, int first = 1);

}  // namespace recordColumns
}  // namespace tarvik
