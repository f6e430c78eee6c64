#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <cstdio>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvik::bench {

// The same store file read with plain SQLite calls and nothing of the
// program's: what each operation costs at least, for the side-by-side
// figures. Statements are prepared once, as a careful C program would.
class RawStore {
public:
    enum class Access { Read, Write };
    // Writing, the connection is set as the program's: WAL, synchronous=FULL.
    explicit RawStore(const QString& path, Access access = Access::Read);
    ~RawStore();
    RawStore(const RawStore&) = delete;
    RawStore& operator=(const RawStore&) = delete;

    // Runs `sql` with `params` bound in order and reads every column of
    // every row it returns; the ids (column 0) of the rows, in order.
    std::vector<std::int64_t> rows(const char* sql, const std::vector<QVariant>& params = {});
    // Column `column` of the first row `sql` returns: null when NULL or when
    // there is no row.
    QVariant value(const char* sql, int column);
    // Steps a statement that walks on: one row a call, its columns read.
    // Starts again at the first row after the last.
    std::int64_t nextOf(const char* sql);
    // Runs `sql`, a change, with `params` bound in order in a transaction of
    // its own, committed durably.
    void change(const char* sql, const std::vector<QVariant>& params);

    // From now on every row that rows() reads is also written to `sink`
    // (none: not written) as a line of its columns after the id, tab
    // separated, blank for NULL: what a program answering a script pays for
    // its rows. For every RawStore of the process.
    static void printRowsTo(std::FILE* sink);

private:
    sqlite3_stmt* statement(const char* sql);
    void bind(sqlite3_stmt* statement, const std::vector<QVariant>& params);
    void run(const char* sql);

    sqlite3* db_ = nullptr;
    std::vector<std::pair<const char*, sqlite3_stmt*>> prepared_;
};

}  // namespace tarvik::bench
