#pragma once

#include "store/Condition.h"
#include "store/Order.h"
#include "store/Record.h"
#include "store/SqlBuilder.h"
#include "store/Store.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

struct sqlite3;

namespace tarvik {

// The SQL that the SQLite store runs: one place for every statement text.
// What every engine writes alike comes from builder(), in SQLite's dialect
// (`?` placeholders bound in order).
namespace sqlText {

const SqlBuilder& builder();

// The columns read into a Record: id, the fields in storage order, then the
// key columns FIO_key and Ul_key.
QString recordColumns();
QString columnName(FieldId field);

// The index that serves `order` and its key expressions, the last one `id`.
QString indexName(Order order);
const QStringList& orderKeys(Order order);

// Whether `condition` has no comparison at all (true for every record).
bool alwaysTrue(const Condition& condition);

// A condition as an SQL boolean expression ("1" for the empty one).
SqlQuery condition(const Condition& condition);

// Whether the pages of `order` read the text keys FIO_key and Ul_key after
// the fields: only the orders that continue from them do (the name and the
// address order); the others leave them out, and a record read there has
// them read by id when a read that needs them starts from it.
bool pagesReadTextKeys(Order order);

// A keyset read of at most `limit` records of `order` strictly after
// (Forward) or before (Backward) `from`, nearest first, walking the order's
// index and testing `filter` on the way: statements run one after the other
// until `limit` rows have come, one per key (see walk()), each limited. Not
// joined into one by UNION ALL: SQLite copies every row that comes out of a
// part of a joined statement, where a statement on its own hands out its
// rows in place, which costs more than the second statement.
std::vector<SqlQuery> page(Order order, const Record* from, Direction direction, const Condition* filter, int limit);
// The same read without a limit, as queries to run one after the other, each
// taking up where the one before ran out, testing `filter` on every record of the
// order's index in turn (narrowed only by the comparisons of indexPart() when
// the index seeks by one of them). Each record failing it counts against the
// connection's WalkBudget; the record at which the budget is spent comes out
// as well, after which the caller stops.
std::vector<SqlQuery> testedPage(Order order, const Record* from, Direction direction, const Condition& filter);
// The first record of `order` satisfying `condition`; SQLite picks the index.
SqlQuery first(Order order, const Condition& condition);
// The ids of `order`'s index in the same way, without a limit, read from
// the index alone and narrowed by the comparisons of `filter` that the index
// itself can decide (indexPart()).
std::vector<SqlQuery> orderIds(Order order, const Record* from, Direction direction, const Condition* filter);
// The comparisons of `condition` on fields that `order`'s index holds.
std::optional<Condition> indexPart(Order order, const Condition& condition);
// The ids of up to `limit` records satisfying `filter`, in no particular
// order, found through the index of `through` when given.
SqlQuery matchIds(const Condition& filter, int limit, std::optional<Order> through = std::nullopt);
// The comparisons of `condition` that `order`'s index can seek by (with the
// others it holds); none when it can seek by none.
std::optional<Condition> seekPart(Order order, const Condition& condition);
// Up to `limit` records satisfying `filter`: id and every order's keys
// (id, N, FIO_key, NT, Ul_key, Ndo, Nko), in no particular order.
SqlQuery matchKeys(const Condition& filter, int limit);

// The keys of matchKeys() for the first record passing `filter` (null: any)
// whose id is at least the value bound first and below the value bound
// second; the filter's values follow.
SqlQuery keysInIdRange(const Condition* filter);
// The keys of matchKeys() for the record with id `?`.
QString keysById();

QString insert();
// Sets the fields `changed` (and the key columns of FIO and Ul among them)
// of the record whose id is bound last; every other column stays as stored.
QString update(const std::vector<FieldId>& changed);
QString remove();
QString readById();
// The fields of the record with id `?` as stored, in FieldId order.
QString storedFields();
// Whether the record with id `?` satisfies the condition.
QString idSatisfies(const QString& condition);
QString count();
// The count kept in PhonesCount, and how many rows that table has.
QString keptCount();
QString keptCountRows();
// Raises the kept count by `?`.
QString raiseKeptCount();
QString isEmpty();
QString minId();
QString maxId();
QString dataVersion();

// Transactions: the write lock is taken when the transaction begins.
QString beginWrite();
// A read transaction begun at once: WAL keeps its view while others write.
QString beginRead();
QString commit();
QString rollback();

// Settings of a connection: the durable writes and bounded page cache of the
// program's store, and the larger cache of a bulk load.
QString storeSettings();
// The page cache of the program's store while browsing, and while a walk
// over the whole view is under way.
QString browsingCache();
QString walkingCache();
QString bulkLoadSettings();
QString currentJournalMode();
QString journalMode(const QString& mode);
QString optimize();
QString analyze();
QString busyTimeout(int milliseconds);

// What the structure check reads: the table's columns (PRAGMA table_info),
// the names of its indexes, whether N alone has a unique index, and how many
// of the kept count's table and triggers are there (3: all).
QString tableColumns();
QString indexNames();
QString uniqueNumberIndexes();
// How many of the two triggers that key rows other programs write are there.
QString keysKeepers();
QString countKeepers();

// What the administration tool's check reads and repairs.
QString integrityCheck();
QString schemaSize();
// The definition of the index or trigger named `?1`.
QString indexDefinition();
QString triggerDefinition();
QString hasCountTable();
QString dropCountTable();
// How many of the columns that values and keys are read from the table has.
QString readableColumnCount();
QString countWhere(const QString& condition);
// id and the fields in storage order of every record by id.
QString storedValues();
// Sets `column` to ?1 in the record with id ?2.
QString updateColumn(const QString& column);
// id, FIO, FIO_key, Ul, Ul_key of every record by id.
QString textsAndKeys();
// Sets FIO_key and Ul_key (?1, ?2) of the record with id ?3.
QString updateKeys();

// How many rows a tested walk (testedPage()) has looked at in vain, and
// how many it may.
struct WalkBudget {
    int looked = 0;
    int limit = 0;
};

// Registers tarvik_fold(text), foldCase() for SQL, and tarvik_spent(), which
// counts a row against `budget` (none: a budget never spent), on a connection.
void registerFunctions(sqlite3* db, WalkBudget* budget = nullptr);

}  // namespace sqlText
}  // namespace tarvik
