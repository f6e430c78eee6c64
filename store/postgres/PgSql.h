#pragma once

#include "store/Condition.h"
#include "store/Order.h"
#include "store/Record.h"
#include "store/Store.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace tarvik {

// SQL text with $1, $2, … placeholders and the values bound to them, in
// order. No constant is ever written into the text.
struct PgQuery {
    QString sql;
    std::vector<QVariant> params;

    // Adds a value and gives its placeholder.
    QString bind(QVariant value);
};

// The SQL that the server store runs: one place for every statement text.
namespace pgSql {

// The columns read into a Record: id, then the fields in storage order.
QString recordColumns();
QString indexName(Order order);
// The key expressions of `order`, the last one id, as its index holds them.
const QStringList& orderKeys(Order order);

// `condition` as an SQL boolean expression appended to `into`'s values.
QString condition(const Condition& condition, PgQuery& into);

// One keyset page of `order`: the records strictly after (Forward) or before
// (Backward) `from` by row value, passing `filter`, nearest first.
PgQuery page(Order order, const Record* from, Direction direction, const Condition* filter, int limit);
// The first record of `order` satisfying `match`.
PgQuery first(Order order, const Condition& match);
PgQuery passes(std::int64_t id, const Condition& filter);

// The order keys of records passing `filter` (null: all), as the indexes
// hold them: id, N, FIO_key, NT, Ul_key, Ndo, Nko. keySample() gives up to
// `limit` of them in no order; keySlices() the first in each of `slices`
// equal ranges of the ids, a sample of the view as random as the ids are
// to its orders.
PgQuery keySample(const Condition* filter, int limit);
PgQuery keySlices(const Condition* filter, int slices);

// What opening asks besides the structure: whether the desk may change
// records.
QString opening();

QString byId();
QString count();
// Insert and update bind the fields in storage order, then FIO_key and
// Ul_key (recordValues()); update binds the id eleventh and yields the
// record as written.
QString insert();
QString update();
std::vector<QVariant> recordValues(const Record& record);
// Locks the record at once or fails; yields it when it exists.
QString lockRow();
// Deletes a record unless another desk holds its lock.
QString removeRow();

// Transactions, and the savepoint that a write inside a held lock runs in.
QString begin();
// A read-only view of the whole directory as it stands now, held until commit.
QString beginSnapshot();
QString commit();
QString rollback();
QString savepoint();
QString rollbackToSavepoint();

// Server-side limits of every session so that no call hangs: a statement
// that runs away and a row lock that is not granted both end in an error.
// It also listens for the change notifications.
QString sessionSetup();
// No statement limit: for loads and checks that read the whole table.
QString noStatementTimeout();
QString tableExists();
QString isEmpty();
QString copyIn();
QString analyze();

// What the administration tool's check reads and repairs.
QString countWiderThan(const QString& column);
// id, fio, fio_key, ul, ul_key of up to $2 records after id $1, by id.
QString textsAndKeysAfter();
// Counts the rows themselves (count() reads the kept count).
QString countRows();
QString setKeptCount();
QString updateKeys();

}  // namespace pgSql
}  // namespace tarvik
