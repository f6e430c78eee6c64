#pragma once

#include "store/CheckReport.h"

#include <QString>

namespace tarvik {

// Checks the file's integrity (PRAGMA integrity_check), the table "Phones"
// with its columns and indexes as `create` makes them, the values (numbers
// that are not 32-bit integers, texts that are not UTF-8 or hold control
// characters, each by record and field; texts wider than their fields,
// counted), the key columns FIO_key and Ul_key against the fold of FIO and
// Ul, and the record count the store keeps. Without `repair` it only reads,
// so a store it cannot write is checked too. With `repair`, such numbers
// become blank, such texts are re-encoded with control characters made
// blanks, stale key columns are recomputed and the kept count is added or
// made anew, each in one transaction: the only changes the tool ever makes
// to an existing store. A file that cannot be opened at all raises the
// store's error.
CheckReport checkSqliteStore(const QString& path, bool repair);

}  // namespace tarvik
