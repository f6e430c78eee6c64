#pragma once

#include "store/Record.h"

#include "store/postgres/PgResult.h"

#include <QString>
#include <vector>

namespace tarvik {

class PgConnection;

// The structure of the table "Phones" on a server: the same columns and
// order indexes as the file, plus the count that triggers keep and the
// notification of every change.
namespace pgSchema {

// The statements that `phonesdb create` runs, in one transaction.
QString createSql();
// The function and the trigger that fold FIO and Ul into FIO_key and
// Ul_key whoever writes a row; made again as they are (an older table gets
// them from `phonesdb check --repair`).
QString keysTriggerSql();
// Yields whether the trigger is there, enabled, running the function whose
// body is $1 (keysTriggerSource()).
QString keysTriggerPresentSql();
QString keysTriggerSource();
// Whether the table has the trigger; the trigger rested during a bulk load
// (which writes every key itself) and woken at its end, by the table's owner.
QString keysTriggerExistsSql();
QString keysTriggerEnabledSql(bool enabled);

// The order indexes alone: dropped for a bulk load and made again after it.
QString indexesSql();
QString dropIndexesSql();

// A field's column name as the table declares it ("N", "FIO", …).
QString columnName(FieldId field);

// Raises the store's error naming the directory when its table "Phones" is
// missing or not the shape the store reads and writes.
void check(PgConnection& connection);
// The same from the results of checkSql()'s four statements, run by the
// caller in a batch of its own.
QString checkSql();
void check(const QString& location, const std::vector<PgResult>& results);

}  // namespace pgSchema
}  // namespace tarvik
