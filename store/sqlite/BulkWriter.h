#pragma once

#include "store/BulkLoad.h"
#include "store/Record.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace tarvik {

class Error;
class SqliteConnection;
class SqliteTransaction;

// Loads many records into an existing SQLite store in one transaction: after
// finish() all of them are stored, after any failure (or without finish())
// none. Used by the administration tool to fill and import directories.
class BulkWriter final : public BulkLoad {
public:
    // Opens the store at `path` (it must exist with a well-formed table).
    explicit BulkWriter(const QString& path);
    ~BulkWriter() override;  // rolls back unless finish() succeeded
    BulkWriter(const BulkWriter&) = delete;
    BulkWriter& operator=(const BulkWriter&) = delete;

    // Adds one record (its id is ignored; key columns are computed). A
    // duplicate number raises the store's message naming it. Any failure
    // abandons the whole load: nothing is stored, later calls fail.
    void add(const Record& record) override;
    // Builds the indexes, commits and refreshes the planner's statistics.
    void finish() override;
    QString location() const override;

private:
    // Ends the load after `failure`: rolls back and puts the file back in WAL;
    // a failure of either raises both messages.
    void abandon(const Error& failure);
    // Puts the file back in WAL when the load took it out; raises when it stays out.
    void restoreJournal();
    void ensureLoading() const;

    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<SqliteTransaction> transaction_;

    bool indexesDropped_ = false;
    bool countTriggersDropped_ = false;
    bool keysTriggersDropped_ = false;
    bool historyTriggersDropped_ = false;
    bool failed_ = false;
    bool journalSwitched_ = false;
    bool finished_ = false;
};

}  // namespace tarvik
