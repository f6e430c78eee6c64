/*
 * Runs SQL straight through libpq and decodes the text results, as a baseline to measure the
 * program against. Queries and changes all pass through execute(), which prepares a statement at
 * its first use on the connection unless told not to, and throws on any failure. The caller of
 * execute() owns the result it returns; readRows() clears the one it is given. RawWalk sits on top
 * and steps through an ordered table page by page, resuming after the last key and id it holds.
 */
#include "bench/RawServer.h"

#include "store/OrderKeys.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QList>

#include <charconv>
#include <stdexcept>

namespace tarvik::bench {
namespace {

constexpr Oid kInt8 = 20;
constexpr Oid kInt4 = 23;

// Planned once per statement, each read along its order's index: the plain
// program's counterpart of statements prepared once over a chosen index.
// Parallel workers are off as at every desk.
constexpr const char* kRawSettings =
    "-c plan_cache_mode=force_generic_plan -c enable_sort=off -c max_parallel_workers_per_gather=0";

// Expects libpq's text format. A null or empty value has length 0, which from_chars rejects
// without touching the result, so it reads as 0; callers test for null first where that matters.
std::int64_t integerAt(const pg_result* result, int row, int column)
{
    const char* digits = PQgetvalue(result, row, column);
    std::int64_t value = 0;
    std::from_chars(digits, digits + PQgetlength(result, row, column), value);
    return value;
}

// The values in libpq's text form, kept alive for the call.
struct TextParams {
    explicit TextParams(const std::vector<QVariant>& params)
    {
        for (const QVariant& param : params) {
            if (param.isNull())
                texts.emplace_back();
            else if (param.typeId() == QMetaType::QString)
                texts.push_back(param.toString().toUtf8());
            else
                texts.push_back(QByteArray::number(param.toLongLong()));
        }
        // A null parameter has an empty slot in texts, so both lists share one index, but goes out
        // as a null pointer, which libpq sends as SQL NULL. An empty string stays an empty string.
        // The pointers reach into texts, so this object must outlive the call.
        for (std::size_t i = 0; i < params.size(); ++i)
            values.push_back(params[i].isNull() ? nullptr : texts[i].constData());
    }
    QList<QByteArray> texts;
    std::vector<const char*> values;
};

}  // namespace

RawServer::RawServer(const QString& conninfo)
{
    // The caller's string with this side's settings added to its options.
    char* error = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!parsed)
        throw std::runtime_error("raw server: unreadable connection string");
    QList<QByteArray> keywords, values;
    QByteArray options = kRawSettings;
    for (PQconninfoOption* option = parsed; option->keyword; ++option) {
        // The parser fills in only what the string names; skipping the rest leaves libpq's own
        // defaults in force.
        if (!option->val)
            continue;
        if (qstrcmp(option->keyword, "options") == 0) {
            // The caller's options come first, as in "-csearch_path=phones_1000 -c
            // plan_cache_mode=...", so the schema choice survives and this side's settings win
            // where both name the same one.
            options = QByteArray(option->val) + ' ' + options;
            continue;
        }
        keywords << option->keyword;
        values << option->val;
    }
    PQconninfoFree(parsed);
    // Added last because libpq takes the last of a repeated keyword: UTF8 holds even if the
    // caller's string names another encoding, and the text conversions here depend on it.
    keywords << "options" << "client_encoding";
    values << options << "UTF8";
    std::vector<const char*> keywordList, valueList;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        keywordList.push_back(keywords[i].constData());
        valueList.push_back(values[i].constData());
    }
    // libpq finds the end of both arrays by the null pointer.
    keywordList.push_back(nullptr);
    valueList.push_back(nullptr);
    conn_ = PQconnectdbParams(keywordList.data(), valueList.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // The message is copied before PQfinish frees the connection that holds it. The destructor
        // does not run when a constructor throws, so the connection has to be closed here.
        const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
        PQfinish(conn_);
        throw std::runtime_error("raw server: " + message);
    }
}

RawServer::~RawServer()
{
    PQfinish(conn_);
}

pg_result* RawServer::execute(const char* sql, const std::vector<QVariant>& params, bool prepare)
{
    const TextParams bound(params);
    const int count = int(bound.values.size());
    pg_result* result = nullptr;
    if (!prepare) {
        result = PQexecParams(conn_, sql, count, nullptr, bound.values.data(), nullptr, nullptr, 0);
    } else {
        const std::string* name = nullptr;
        for (const auto& [text, prepared] : prepared_) {
            if (text == sql)
                name = &prepared;
        }
        if (!name) {
            // Names follow the count of statements: raw_1, then raw_2. A statement is recorded
            // only once the server accepts it, so a failed one is prepared afresh at the next
            // call.
            std::string made = "raw_" + std::to_string(prepared_.size() + 1);
            pg_result* done = PQprepare(conn_, made.c_str(), sql, 0, nullptr);
            const bool ok = PQresultStatus(done) == PGRES_COMMAND_OK;
            PQclear(done);
            if (!ok)
                throw std::runtime_error(std::string("raw server: ") + PQerrorMessage(conn_));
            prepared_.emplace_back(sql, std::move(made));
            name = &prepared_.back().second;
        }
        result = PQexecPrepared(conn_, name->c_str(), count, bound.values.data(), nullptr, nullptr, 0);
    }
    const ExecStatusType status = PQresultStatus(result);
    // A null result, as when memory runs out, also reports a failed status, and PQclear accepts
    // it. The error text belongs to the connection, so it can still be read after the result is
    // cleared.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        PQclear(result);
        throw std::runtime_error(std::string("raw server: ") + PQerrorMessage(conn_));
    }
    return result;
}

// Reads each column as its type asks, so the raw side pays for decoding the
// values just as the program does.
std::vector<std::int64_t> RawServer::readRows(pg_result* result, std::vector<std::int64_t>* keys)
{
    const int rowCount = PQntuples(result);
    const int columns = PQnfields(result);
    std::vector<std::int64_t> ids;
    ids.reserve(std::size_t(rowCount));
    std::int64_t touched = 0;
    for (int row = 0; row < rowCount; ++row) {
        // Column 0 must be the integer id. When keys are wanted, column 1 must be the integer sort
        // key; a null there becomes kBlankInteger, which keeps keys and ids the same length.
        ids.push_back(integerAt(result, row, 0));
        if (keys)
            keys->push_back(PQgetisnull(result, row, 1) ? kBlankInteger : integerAt(result, row, 1));
        for (int c = 1; c < columns; ++c) {
            if (PQgetisnull(result, row, c))
                continue;
            const Oid type = PQftype(result, c);
            if (type == kInt4 || type == kInt8)
                touched += integerAt(result, row, c);
            else
                touched += PQgetlength(result, row, c) + *PQgetvalue(result, row, c);
        }
    }
    PQclear(result);
    if (touched == -1)
        ids.push_back(0);  // keeps the reads from being optimised away
    return ids;
}

std::vector<std::int64_t> RawServer::rows(const char* sql, const std::vector<QVariant>& params,
                                          std::vector<std::int64_t>* keys)
{
    return readRows(execute(sql, params, true), keys);
}

std::vector<std::int64_t> RawServer::rowsOnce(const char* sql, const std::vector<QVariant>& params)
{
    return readRows(execute(sql, params, false), nullptr);
}

// Looks at the first row only. No row and a null value both give a null QVariant, so the caller
// cannot tell them apart.
QVariant RawServer::value(const char* sql, int column, const std::vector<QVariant>& params)
{
    pg_result* result = execute(sql, params, true);
    QVariant found;
    if (PQntuples(result) > 0 && !PQgetisnull(result, 0, column)) {
        const Oid type = PQftype(result, column);
        if (type == kInt4 || type == kInt8)
            found = qint64(integerAt(result, 0, column));
        else
            found = QString::fromUtf8(PQgetvalue(result, 0, column), PQgetlength(result, 0, column));
    }
    PQclear(result);
    return found;
}

void RawServer::change(const char* sql, const std::vector<QVariant>& params)
{
    // A statement outside a transaction block commits on its own.
    PQclear(execute(sql, params, true));
}

RawWalk::RawWalk(RawServer& server, const char* firstSql, const char* afterSql, int page)
    : server_(server), firstSql_(firstSql), afterSql_(afterSql), page_(page)
{
}

// Gives the next id in order and starts over after the last. With a page of 3 over 5 rows it
// fetches 3, then 2, then finds nothing after the fifth and reads the first page again. It returns
// 0 only when the first page is empty too.
std::int64_t RawWalk::next()
{
    if (at_ >= ids_.size()) {
        std::vector<std::int64_t> keys;
        std::vector<std::int64_t> ids;
        // The key and id of the last row together mark the place, so rows sharing a key are told
        // apart by id.
        if (!ids_.empty())
            ids = server_.rows(afterSql_, {qint64(keys_.back()), qint64(ids_.back()), page_}, &keys);
        if (ids.empty())
            ids = server_.rows(firstSql_, {page_}, &keys);
        // Replaced only after the queries succeed: if one throws, the old page stays and the next
        // call resumes from the same row.
        keys_ = std::move(keys);
        ids_ = std::move(ids);
        at_ = 0;
        if (ids_.empty())
            return 0;
    }
    return ids_[at_++];
}

}  // namespace tarvik::bench
