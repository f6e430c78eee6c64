#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

struct pg_result;

namespace tarvik {

// One result of the server, freed when the object goes. Values are read in
// libpq's text form; rows and columns count from 0.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    pg_result* get() const { return result_; }
    int rows() const;
    // Rows changed by an INSERT, UPDATE or DELETE.
    std::int64_t affected() const;
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    // The value's bytes as the server sent them (UTF-8 text).
    QByteArray bytes(int row, int column) const;
    // A whole number; false when the value is blank or not a number.
    bool int64(int row, int column, std::int64_t& value) const;
    std::int64_t int64(int row, int column) const;

private:
    pg_result* result_ = nullptr;  // Owned.
};

}  // namespace tarvik
