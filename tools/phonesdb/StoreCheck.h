#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvik::phonesdb {

// What `phonesdb check` found in a store file.
struct CheckReport {
    QStringList lines;            // the report, one finding a line
    int faults = 0;               // findings that make the check fail
    std::int64_t staleKeys = 0;   // records whose FIO_key or Ul_key did not match
    std::int64_t repairedKeys = 0;
};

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
// A server directory is checked by checkServerStore().
CheckReport checkStore(const QString& path, bool repair);

// The report's line for `count` records whose key columns are stale, naming
// the ids of the first of them.
QString staleKeysFinding(std::size_t count, const QStringList& firstIds);

}  // namespace tarvik::phonesdb
