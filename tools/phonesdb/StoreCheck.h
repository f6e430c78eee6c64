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
// with its columns and indexes as `create` makes them, the values of the
// number and text columns, and the key columns FIO_key and Ul_key against the
// fold of FIO and Ul. With `repair`, stale key columns are recomputed in one
// transaction: the only change the tool ever makes to an existing store.
// A file that cannot be opened at all raises the store's error. A server
// directory is checked by checkServerStore().
CheckReport checkStore(const QString& path, bool repair);

// The report's line for `count` records whose key columns are stale, naming
// the ids of the first of them.
QString staleKeysFinding(std::size_t count, const QStringList& firstIds);

}  // namespace tarvik::phonesdb
