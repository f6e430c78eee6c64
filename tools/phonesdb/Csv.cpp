/*
 * Reads CSV records from bytes in memory and quotes fields for writing. next() drives the reading:
 * it hands each field to quotedField or plainField, which stop at the comma or line break without
 * consuming it, and next() then decides whether the record goes on. All of them advance the shared
 * pos_ and line_, and the line numbers in errors depend on these moving together.
 */
#include "tools/phonesdb/Csv.h"

#include "errors/Error.h"

namespace tarvik::phonesdb {
namespace {

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

Error syntaxError(std::int64_t line, const char* what)
{
    return Error(QStringLiteral("строка %1: %2").arg(line).arg(QString::fromUtf8(what)));
}

}  // namespace

CsvReader::CsvReader(QByteArrayView data) : data_(data) {}

// Must be called with pos_ on a line break. "\r\n" counts as one line, and so does either
// character alone.
void CsvReader::endOfLine()
{
    if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n')
        ++pos_;
    ++pos_;
    ++line_;
}

bool CsvReader::next(CsvRecord& record)
{
    while (pos_ < data_.size() && isLineBreak(data_[pos_]))
        endOfLine();
    if (pos_ >= data_.size())
        return false;

    record.fields.clear();
    record.line = line_;
    for (;;) {
        // A field is read before the end of data is tested, so "a," gives two fields, the second
        // one empty.
        record.fields.push_back(pos_ < data_.size() && data_[pos_] == '"' ? quotedField() : plainField());
        if (pos_ >= data_.size())
            return true;
        if (data_[pos_] == ',') {
            ++pos_;
            continue;
        }
        endOfLine();
        return true;
    }
}

CsvField CsvReader::quotedField()
{
    CsvField field;
    field.line = line_;
    ++pos_;  // the opening quote
    for (;;) {
        // Each round copies up to the next quote. For "a""b" the first round adds a, sees a
        // doubled quote and adds a single one; the second adds b and ends, giving a"b.
        const qsizetype quote = data_.indexOf('"', pos_);
        if (quote < 0)
            throw syntaxError(field.line, "кавычка поля не закрыта до конца файла");
        const QByteArrayView chunk = data_.sliced(pos_, quote - pos_);
        field.bytes.append(chunk);
        // Line breaks inside quotes belong to the field but must still be counted, or later errors
        // would name the wrong line. field.line stays at the opening quote.
        line_ += chunk.count('\n');
        pos_ = quote + 1;
        if (pos_ < data_.size() && data_[pos_] == '"') {
            field.bytes.append('"');
            ++pos_;
            continue;
        }
        break;
    }
    if (pos_ < data_.size() && data_[pos_] != ',' && !isLineBreak(data_[pos_]))
        throw syntaxError(line_, "после закрывающей кавычки нужна запятая или конец строки");
    return field;
}

CsvField CsvReader::plainField()
{
    CsvField field;
    field.line = line_;
    const qsizetype start = pos_;
    while (pos_ < data_.size()) {
        const char c = data_[pos_];
        if (c == ',' || isLineBreak(c))
            break;
        // A quote is special only as a field's first character, so ab"c is refused rather than
        // taken literally.
        if (c == '"')
            throw syntaxError(line_, "кавычка внутри поля без кавычек");
        ++pos_;
    }
    field.bytes = data_.sliced(start, pos_ - start).toByteArray();
    return field;
}

// The counterpart of quotedField: a"b becomes "a""b", which reads back as a"b. Fields without a
// comma, quote or line break come back unchanged, an empty one included.
QByteArray csvQuoted(QByteArrayView field)
{
    bool needsQuotes = false;
    for (char c : field) {
        if (c == ',' || c == '"' || isLineBreak(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return field.toByteArray();
    QByteArray quoted;
    // Room for the two outer quotes; doubled inner quotes may still make the array grow.
    quoted.reserve(field.size() + 2);
    quoted.append('"');
    for (char c : field) {
        if (c == '"')
            quoted.append('"');
        quoted.append(c);
    }
    quoted.append('"');
    return quoted;
}

}  // namespace tarvik::phonesdb
