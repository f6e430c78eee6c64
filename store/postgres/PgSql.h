#pragma once

#include "store/Condition.h"
#include "store/Order.h"
#include "store/Record.h"
#include "store/SqlBuilder.h"
#include "store/Store.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace tarvik {

// The SQL that the server store runs: one place for every statement text.
namespace pgSql {

// What every engine writes alike, in the server's dialect ($N placeholders,
// text keys cut to their field's width).
const SqlBuilder& builder();

// A text key holds the folded text as wide as its field shows it (FIO 30,
// Ul 40 characters), so that any stored text fits the server's index.
int keyWidth(FieldId field);
QVariant textKey(FieldId field, const QVariant& value);

// The columns read into a Record: id, the fields in storage order, then
// the stored keys fio_key and ul_key (kRecordColumns in all).
QString recordColumns();
inline constexpr int kRecordColumns = 1 + kFieldCount + 2;

// One keyset page of `order`: the records strictly after (Forward) or before
// (Backward) `from` by row value, passing `filter`, nearest first.
SqlQuery page(Order order, const Record* from, Direction direction, const Condition* filter, int limit);
// The first record of `order` satisfying `match`.
SqlQuery first(Order order, const Condition& match);
// Whether first() has one good plan whatever the values: `match` only
// narrows the order's leading key to a range (a text prefix shorter than
// the key), so the order's index both finds the matches and gives them in
// order. A leading key held equal would leave the order to the keys after
// it, the id alone in most orders, which the primary key's index gives too,
// and another field's index may find its matches sooner: how many rows
// the values match decides then.
bool firstAlongOrder(Order order, const Condition& match);
SqlQuery passes(std::int64_t id, const Condition& filter);

// The order keys of records passing `filter` (null: all), as the indexes
// hold them: id, N, FIO_key, NT, Ul_key, Ndo, Nko. keySample() gives up to
// `limit` of them in no order; keySlices() the first in each of `slices`
// equal ranges of the ids, a sample of the view as random as the ids are
// to its orders.
SqlQuery keySample(const Condition* filter, int limit);
SqlQuery keySlices(const Condition* filter, int slices);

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
// A record's lock is a session-level advisory lock keyed on its id, which
// no transaction holds open and the server drops with the session.
// tryLockRecord() yields whether it was taken ($1 the id).
QString tryLockRecord();
QString unlockRecord();
// The write's own transaction id, which the row it writes carries as its
// version (xmin); it also holds the record's lock, which this session holds
// already, to the end of the transaction, so that the lock released in the
// write's transaction is free only once the write is committed and can be read.
QString writeTransaction();
// The record $1 as the lock found it, then its row version (xmin), which
// any change of the row by anyone moves.
QString lockedRead();
// Updates the record as update() does, but only while its row version is
// still $12: yields no row when it was changed or deleted meanwhile.
QString updateUnchanged();
// Deletes the record $1 unless another desk holds its lock; yields
// whether the lock was free and how many rows went.
QString removeRow();
// Where a standby's replay of the primary stands, which moves with every
// change it replays.
QString replayPosition();

// Transactions of the writes that take more than one statement.
QString begin();
// A read-only view of the whole directory as it stands now, held until commit.
QString beginSnapshot();
QString commit();
QString rollback();

// Server-side limits of every session so that no call hangs: a statement
// that runs away and a row lock that is not granted both end in an error.
// It also listens for the change notifications, but on a hot standby,
// which cannot.
QString sessionSetup(bool standby);
// How the session plans the statements with values from now on: once for
// any values, or anew for each run's values (the session's default).
QString planning(bool once);
// No statement limit: for loads and checks that read the whole table.
QString noStatementTimeout();
QString tableExists();
QString isEmpty();
QString copyIn();
QString analyze();

// What the administration tool's check reads and repairs.
QString countWiderThan(const QString& column);
// id, fio, fio_key, ul, ul_key, comment, ndd of up to $2 records after id
// $1, by id.
QString textsAndKeysAfter();
// Stores the text $1 (null: blank) in `column` of the record $2.
QString updateText(const QString& column);
// Counts the rows themselves (count() reads the kept count).
QString countRows();
QString setKeptCount();
QString updateKeys();

}  // namespace pgSql
}  // namespace tarvik
