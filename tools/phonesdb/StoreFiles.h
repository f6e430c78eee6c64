#pragma once

#include "tools/phonesdb/TextEncoding.h"

#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;

namespace tarvik::phonesdb {

// Makes an empty store at `path` (a file with its folder, or the table on a
// server); refuses an existing one.
void createStore(const QString& path);

// Makes a store at `path` filled with `count` subscribers of the sample town
// for `seed`; refuses an existing store and leaves none behind on failure.
void writeSampleStore(const QString& path, std::int64_t count, std::uint64_t seed);

// Copies every record of the store at `from` into the store at `to`, all or
// nothing, keeping N and every value; refuses a target that holds records
// and makes one that does not exist. The source is read in one snapshot:
// the copy holds it as it stood when the copy began, however desks change
// it meanwhile, and they never wait for the copy. `afterPage`, when given,
// is told how many records were copied after each page read. Returns the
// number of records copied.
std::int64_t copyStore(const QString& from, const QString& to,
                       const std::function<void(std::int64_t copied)>& afterPage = {});

// Adds the records of the CSV file `csvPath` to the existing store at
// `path`, all or nothing. Every record is checked before the first one is
// written: a bad one, or an N already in the file or in the store, raises a
// tarvik::Error naming its line and column and nothing is stored. Returns
// the number of records added.
std::int64_t importCsv(const QString& csvPath, const QString& path, Encoding encoding);

// Writes the store at `path` to `out` as CSV, in ascending N. Returns the
// number of records written. A stored value that its field cannot hold is
// written as the table shows it (a number blank, a text decoded as far as it
// goes); `unreadable`, when given, gets how many there were.
std::int64_t exportCsv(const QString& path, Encoding encoding, QIODevice& out, std::int64_t* unreadable = nullptr);

}  // namespace tarvik::phonesdb
