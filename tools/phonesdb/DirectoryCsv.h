#pragma once

#include "store/Record.h"
#include "tools/phonesdb/Csv.h"
#include "tools/phonesdb/TextEncoding.h"

#include <QByteArray>
#include <QString>

namespace tarvik::phonesdb {

// The directory as CSV: a header line naming the columns in storage order,
// then one record per subscriber. A blank value is an empty field.
QByteArray csvHeaderLine();  // "N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd" and CR LF

// The column name of a field in the header and in messages.
QString csvColumnName(FieldId field);

// Refuses a first record that is not the header (column names compared
// ignoring letter case).
void checkCsvHeader(const CsvRecord& header, Encoding encoding);

// Turns a CSV record into a subscriber, checking it as the table would
// store it: numbers by the whole-number rule, texts within their widths
// (30, 40, 2) and the Windows-1251 repertoire, eight columns. A bad record
// raises a tarvik::Error naming the line and the column.
Record recordFromCsv(const CsvRecord& row, Encoding encoding);

// One CSV line (CR LF ended) for a stored subscriber; a text that `encoding`
// cannot carry raises a tarvik::Error naming the record and the column.
QByteArray csvLine(const Record& record, Encoding encoding);

}  // namespace tarvik::phonesdb
