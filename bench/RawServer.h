#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tarvik::bench {

// The same server directory read with plain libpq calls and nothing of the
// program's: what each operation costs at least, for the side-by-side
// figures. One connection; each statement is prepared once and planned once
// (a generic plan), with sorting priced out so that every read walks its
// order's index, as a careful C program would write it. Values are bound and
// results come as text, as the program's store has them.
class RawServer {
public:
    // `conninfo` as the program takes it (a libpq URI or keyword string).
    explicit RawServer(const QString& conninfo);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    // Runs `sql` with `params` bound ($1, $2, … in order) and reads every
    // column of every row it returns; the ids (column 0) of the rows, in order.
    // With `keys`, also column 1 of each row as an integer key (NULL as the
    // blank's key).
    std::vector<std::int64_t> rows(const char* sql, const std::vector<QVariant>& params = {},
                                   std::vector<std::int64_t>* keys = nullptr);
    // The same without preparing: one round trip for a statement run once
    // on a new connection.
    std::vector<std::int64_t> rowsOnce(const char* sql, const std::vector<QVariant>& params = {});
    // Column `column` of the first row `sql` returns: null when NULL or when
    // there is no row.
    QVariant value(const char* sql, int column, const std::vector<QVariant>& params = {});
    // Runs `sql`, a change, with `params` bound, as a transaction of its own.
    void change(const char* sql, const std::vector<QVariant>& params);

private:
    pg_result* execute(const char* sql, const std::vector<QVariant>& params, bool prepare);
    std::vector<std::int64_t> readRows(pg_result* result, std::vector<std::int64_t>* keys);

    pg_conn* conn_ = nullptr;  // Owned.
    std::vector<std::pair<const char*, std::string>> prepared_;  // SQL text (by address) -> name
};

// A long walk of one order through plain keyset pages: `firstSql` reads the
// first `page` ($1) records, `afterSql` the `page` ($3) records after the
// keys ($1, $2: the order's integer key, column 1, and the id) of the last
// one read; after the last record the walk starts again at the first. One
// record a call.
class RawWalk {
public:
    RawWalk(RawServer& server, const char* firstSql, const char* afterSql, int page);
    std::int64_t next();

private:
    RawServer& server_;  // Not owned.
    const char* firstSql_;
    const char* afterSql_;
    int page_;
    std::vector<std::int64_t> keys_;  // the order's key of each record of the page
    std::vector<std::int64_t> ids_;
    std::size_t at_ = 0;
};

}  // namespace tarvik::bench
