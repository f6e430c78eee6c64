#pragma once

#include "store/Record.h"
#include "store/StoredKeysPage.h"
#include "store/ValueFault.h"

#include <vector>

namespace tarvik {

class SqliteStatement;

// Moving a Record in and out of SQLite statements.
namespace recordColumns {

// How many columns sqlText::recordColumns() lists: id, the fields, FIO_key
// and Ul_key.
inline constexpr int kColumnCount = 1 + kFieldCount + 2;

// Reads the columns of sqlText::recordColumns() starting at `first`, with the
// record's stored keys. A value that its field cannot hold never fails the
// read: a number field shows it blank, a text field decodes what it can, and
// the fault, naming the store `path`, is told to `faults` (when there is one).
Record read(const SqliteStatement& statement, const QString& path, const ValueFaultSink& faults, int first = 0);

// What reading the records of a page needs: the store's path and faults as
// above, the block that the page's stored keys are made in (null: each
// record's on its own), and whether the text keys follow the fields (false:
// the statement lists the fields alone, and the keys say they were not read).
struct ReadContext {
    const QString& path;
    const ValueFaultSink& faults;
    StoredKeysPage* keys;
    bool textKeys = true;

    void report(const ValueFault& fault) const
    {
        if (faults)
            faults(fault);
    }
};
// The same into a blank `record`, without moving it afterwards.
void read(const SqliteStatement& statement, Record& record, const ReadContext& context, int first = 0);

// Binds the fields in storage order and then the key columns FIO_key and
// Ul_key, ten parameters from `first`.
void bind(SqliteStatement& statement, const Record& record, int first = 1);

// Binds the fields `changed`, in that order, then the key column of each
// text field among them that has one (FIO_key, Ul_key), as sqlText::update()
// lists them; returns the next free parameter.
int bindFields(SqliteStatement& statement, const Record& record, const std::vector<FieldId>& changed, int first = 1);

}  // namespace recordColumns
}  // namespace tarvik
