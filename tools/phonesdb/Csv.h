#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <vector>

namespace tarvik::phonesdb {

// One field of a CSV record: its raw bytes (quotes removed, doubled quotes
// made single) and the line of the file on which it begins.
struct CsvField {
    QByteArray bytes;
    std::int64_t line = 0;
};

struct CsvRecord {
    std::vector<CsvField> fields;
    std::int64_t line = 0;  // where the record begins
};

// Reads RFC 4180 records from the bytes of a file. Records end with CR LF, LF
// or CR; a quoted field may hold commas, quotes (doubled) and line breaks.
// Empty lines between records are skipped. Splitting works on bytes, which
// is safe for UTF-8 and Windows-1251 alike: neither uses the bytes of
// '"', ',', CR or LF inside another character.
class CsvReader {
public:
    explicit CsvReader(QByteArrayView data);

    // The next record; false at the end of the data. Bad quoting raises a
    // tarvik::Error naming the line.
    bool next(CsvRecord& record);

private:
    void endOfLine();
    CsvField quotedField();
    CsvField plainField();

    QByteArrayView data_;
    qsizetype pos_ = 0;
    std::int64_t line_ = 1;
};

// A field written for a CSV file: quoted when it holds a comma, a quote or a
// line break (quotes doubled), as is otherwise.
QByteArray csvQuoted(QByteArrayView field);

}  // namespace tarvik::phonesdb
