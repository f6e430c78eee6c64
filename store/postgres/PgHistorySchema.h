#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvik {

class PgConnection;

// The history of the changes of a server store: the table Phones_history,
// written only by a trigger function that runs with its owner's rights, so
// that a desk adds rows only by changing Phones and never alters or removes
// one. Each row names the session's role and its desk (application_name,
// which the program sets to user@host).
namespace pgHistory {

// The table, its indexes, the function and the triggers, as `create` makes them.
QString createSql();
// Whether the table keeps a history.
QString presentSql();
// A bulk load rests the row trigger (its owner's right) and records itself
// as one change.
QString triggerEnabledSql(bool enabled);
void recordLoad(PgConnection& connection, const QString& source, std::int64_t count);
// Reports whether the table keeps its history; with `repair`, gives a
// table without it (made by an older phonesdb) the history, inside the
// caller's transaction.
QStringList check(PgConnection& connection, bool repair);

}  // namespace pgHistory
}  // namespace tarvik
