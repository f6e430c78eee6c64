// Reading a server result in libpq's text form.
#include "store/postgres/PgResult.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>

namespace tarvik {

// Owns one libpq result and reads its cells; rows() and affected() answer 0 without a result, and
// PQclear accepts a null pointer, so an empty or moved-from object can be destroyed.
PgResult::~PgResult()
{
    PQclear(result_);
}

PgResult& PgResult::operator=(PgResult&& other) noexcept
{
    // Without this test, assigning an object to itself would free its own result and lose it.
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

int PgResult::rows() const
{
    return result_ ? PQntuples(result_) : 0;
}

std::int64_t PgResult::affected() const
{
    // A command that counts no rows yields an empty string, which from_chars rejects, leaving 0.
    const char* tuples = result_ ? PQcmdTuples(result_) : "";
    std::int64_t count = 0;
    std::from_chars(tuples, tuples + std::strlen(tuples), count);
    return count;
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(result_, row, column) != 0;
}

QString PgResult::text(int row, int column) const
{
    // A NULL reads as empty text here; only isNull tells them apart.
    return QString::fromUtf8(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

QByteArray PgResult::bytes(int row, int column) const
{
    return QByteArray(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

bool PgResult::int64(int row, int column, std::int64_t& value) const
{
    if (isNull(row, column))
        return false;
    const char* digits = PQgetvalue(result_, row, column);
    const char* end = digits + PQgetlength(result_, row, column);
    const auto [stop, error] = std::from_chars(digits, end, value);
    // The whole text must be digits: "12.5" stops at the point and gives false, with 12 already in
    // value.
    return error == std::errc() && stop == end;
}

std::int64_t PgResult::int64(int row, int column) const
{
    std::int64_t value = 0;
    int64(row, column, value);
    return value;
}

}  // namespace tarvik
