#pragma once

#include "store/CheckReport.h"

namespace tarvik {

class SqliteConnection;

// Checks the record count the store keeps (PhonesCount and its triggers)
// against the table. A file without it is fine (the program then counts the
// table); with `repair` it gets one, and a wrong or damaged one is made anew,
// in one transaction.
void checkKeptCount(SqliteConnection& connection, CheckReport& report, bool repair);

// Checks the triggers that key the rows other programs write. A file
// without them is read as well (it is reported, not counted as a fault);
// with `repair` it gets them.
void checkKeysTriggers(SqliteConnection& connection, CheckReport& report, bool repair);

}  // namespace tarvik
