/*
 * Runs SQL on one SQLite connection as the plain side of the benchmark. Each query goes through
 * statement(), which prepares it on first use and hands back the cached one later; parameters are
 * then bound, rows stepped and their columns read. rows(), value() and change() reset the
 * statement before they return, so the next call starts afresh, while nextOf() leaves it standing
 * on its row to walk on. The row sink is shared by all stores of the process.
 */
#include "bench/RawStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace tarvik::bench {
namespace {

// Reads each column as its type asks, so the raw side pays for decoding
// the values just as the program does.
std::int64_t readRow(sqlite3_stmt* statement)
{
    std::int64_t touched = 0;
    const int columns = sqlite3_column_count(statement);
    // Column 0 is skipped because the callers read it themselves as the id. A row (7, 5, 'ab',
    // NULL) gives 5 + (2 + 1) + 0 = 8.
    for (int c = 1; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
            touched += sqlite3_column_bytes(statement, c) + (sqlite3_column_text(statement, c) != nullptr);
        else
            touched += sqlite3_column_int64(statement, c);
    }
    return touched;
}

// Borrowed: nothing here closes it, so it must stay open while rows() may run.
std::FILE* rowSink = nullptr;

void printRow(sqlite3_stmt* statement, std::FILE* sink)
{
    // Stops after column 6: a nine-column row prints six fields, and its last two columns are left
    // out.
    const int columns = std::min(sqlite3_column_count(statement), 7);
    for (int c = 1; c < columns; ++c) {
        if (c > 1)
            std::fputc('\t', sink);
        switch (sqlite3_column_type(statement, c)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: std::fprintf(sink, "%lld", sqlite3_column_int64(statement, c)); break;
        default:
            std::fwrite(sqlite3_column_text(statement, c), 1, std::size_t(sqlite3_column_bytes(statement, c)), sink);
        }
    }
    std::fputc('\n', sink);
}

}  // namespace

void RawStore::printRowsTo(std::FILE* sink)
{
    rowSink = sink;
}

RawStore::RawStore(const QString& path, Access access)
{
    const int flags = access == Access::Write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error("raw store: cannot open " + path.toStdString());
    // The program's own cache settings, so that both sides warm alike.
    sqlite3_exec(db_, "PRAGMA cache_size = -32768; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    if (access == Access::Write) {
        sqlite3_busy_timeout(db_, 3000);
        sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
}

RawStore::~RawStore()
{
    // Finalized before the close, since sqlite3_close refuses a connection that still has
    // statements.
    for (auto& [sql, statement] : prepared_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

sqlite3_stmt* RawStore::statement(const char* sql)
{
    // Matches the address, not the text, so `sql` should be a string literal or another pointer
    // whose text stays put and unchanged while the store lives.
    for (auto& [text, statement] : prepared_) {
        if (text == sql)
            return statement;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("raw store: ") + sqlite3_errmsg(db_));
    prepared_.emplace_back(sql, statement);
    return statement;
}

void RawStore::bind(sqlite3_stmt* s, const std::vector<QVariant>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1.
        const int at = int(i) + 1;
        if (params[i].isNull()) {
            sqlite3_bind_null(s, at);
        } else if (params[i].typeId() == QMetaType::QString) {
            const QByteArray text = params[i].toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as `text` is gone before the statement
            // is stepped.
            sqlite3_bind_text(s, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(s, at, params[i].toLongLong());
        }
    }
}

void RawStore::run(const char* sql)
{
    sqlite3_stmt* s = statement(sql);
    const int done = sqlite3_step(s);
    sqlite3_reset(s);
    if (done != SQLITE_DONE)
        throw std::runtime_error(std::string("raw store: ") + sqlite3_errmsg(db_));
}

void RawStore::change(const char* sql, const std::vector<QVariant>& params)
{
    // Takes the write lock at the start, so any wait for another writer happens here, within the
    // busy timeout.
    run("BEGIN IMMEDIATE");
    sqlite3_stmt* s = statement(sql);
    bind(s, params);
    const int done = sqlite3_step(s);
    // The update must be reset before COMMIT, which fails while a write statement is still
    // pending.
    sqlite3_reset(s);
    if (done != SQLITE_DONE) {
        run("ROLLBACK");
        throw std::runtime_error(std::string("raw store: ") + sqlite3_errmsg(db_));
    }
    run("COMMIT");
}

std::vector<std::int64_t> RawStore::rows(const char* sql, const std::vector<QVariant>& params)
{
    sqlite3_stmt* s = statement(sql);
    bind(s, params);
    std::vector<std::int64_t> ids;
    std::int64_t touched = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int64(s, 0));
        touched += readRow(s);
        if (rowSink)
            printRow(s, rowSink);
    }
    sqlite3_reset(s);
    if (touched == -1)
        ids.push_back(0);  // keeps the reads from being optimised away
    return ids;
}

QVariant RawStore::value(const char* sql, int column)
{
    sqlite3_stmt* s = statement(sql);
    QVariant found;
    if (sqlite3_step(s) == SQLITE_ROW) {
        if (sqlite3_column_type(s, column) == SQLITE_INTEGER)
            found = qint64(sqlite3_column_int64(s, column));
        else if (sqlite3_column_type(s, column) != SQLITE_NULL)
            found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                      sqlite3_column_bytes(s, column));
    }
    // Reset only after the text is copied, because it invalidates the column pointer.
    sqlite3_reset(s);
    return found;
}

std::int64_t RawStore::nextOf(const char* sql)
{
    sqlite3_stmt* s = statement(sql);
    // With three rows, calls one to three return them in turn; the fourth finds no row, resets and
    // returns the first again. An empty result gives 0.
    if (sqlite3_step(s) != SQLITE_ROW) {
        sqlite3_reset(s);
        if (sqlite3_step(s) != SQLITE_ROW)
            return 0;
    }
    return sqlite3_column_int64(s, 0) + readRow(s);
}

}  // namespace tarvik::bench
