#pragma once

#include "store/CheckReport.h"

#include <QString>

namespace tarvik {

// `phonesdb check` of a server directory: the table "Phones" with its
// indexes, the count the triggers keep, the widths of the texts, and the key
// columns FIO_key and Ul_key against the fold of FIO and Ul. With `repair`,
// stale keys and a wrong count are put right in one transaction. A server
// that cannot be reached raises the store's error.
CheckReport checkPostgresStore(const QString& conninfo, bool repair);

}  // namespace tarvik
