/*
 * Converts subscribers between Record and CSV rows in a given encoding. For reading,
 * checkCsvHeader takes the first row and recordFromCsv each later one, passing its fields one by
 * one to valueOf for decoding and checks. For writing, csvHeaderLine comes first and csvLine
 * follows once per record. Both directions use the integer value of FieldId as the column
 * position. A value that does not fit raises an Error, so no half-filled Record or partial line is
 * returned.
 */
#include "tools/phonesdb/DirectoryCsv.h"

#include "directory/Field.h"
#include "directory/FieldDefinitions.h"
#include "directory/WholeNumber.h"
#include "errors/Error.h"
#include "store/TextEscape.h"

#include <algorithm>

#include <array>

namespace tarvik::phonesdb {
namespace {

// Indexed by FieldId, so the order must follow that enumeration; a swap here would mislabel
// columns in the header and in messages alike.
constexpr std::array<const char*, kFieldCount> kColumnNames = {"N",  "FIO", "NT",      "Ndo",
                                                               "Nko", "Ul", "Comment", "Ndd"};

// Widths of the string fields in characters, as the table defines them;
// 0: no limit (numbers and the memo).
int widthOf(FieldId field)
{
    // Filled once, on the first call. The result starts as zeros, so a field that
    // directoryFields() does not list counts as having no limit.
    static const std::array<int, kFieldCount> widths = [] {
        std::array<int, kFieldCount> result{};
        for (const Field& f : directoryFields())
            result[static_cast<int>(f.id)] = f.dataType == Field::DataType::String ? f.Size : 0;
        return result;
    }();
    return widths[static_cast<int>(field)];
}

Error fieldError(const CsvField& field, FieldId id, const QString& what)
{
    // The last two texts go in through one arg() call, so a percent sign with a digit inside
    // `what`, which may quote file data, is not taken for a placeholder.
    return Error(QStringLiteral("строка %1, поле %2: %3").arg(field.line).arg(csvColumnName(id), what));
}

QString decoded(const CsvField& field, FieldId id, Encoding encoding)
{
    std::optional<QString> text = decodeText(field.bytes, encoding);
    if (!text) {
        throw fieldError(field, id,
                         encoding == Encoding::Utf8 ? QStringLiteral("байты не в кодировке UTF-8")
                                                    : QStringLiteral("байт 0x98 не определён в windows-1251"));
    }
    return *text;
}

QVariant valueOf(const CsvField& field, FieldId id, Encoding encoding)
{
    const QString text = decoded(field, id, encoding);
    // An empty field becomes an invalid QVariant before the type is looked at, so a blank number
    // is kept as missing, not as 0 or an error.
    if (text.isEmpty())
        return {};
    if (isIntegerField(id)) {
        const std::optional<int> number = readWholeNumber(text);
        if (!number) {
            throw fieldError(field, id,
                             QStringLiteral("«%1» — не целое число от -2147483648 до 2147483647").arg(escapedText(text)));
        }
        return *number;
    }
    // A TAB, a line break or any other control character would split the
    // record when the directory is copied out for a spreadsheet.
    if (const auto control = std::find_if(text.begin(), text.end(), isControlCharacter); control != text.end()) {
        throw fieldError(field, id,
                         QStringLiteral("«%1» содержит управляющий знак %2 (код %3)")
                             .arg(escapedText(text), escapedText(QString(*control)))
                             .arg(control->unicode()));
    }
    if (const std::optional<char32_t> outside = firstOutsideWindows1251(text)) {
        // Padded to at least four hex digits: é gives E9 and is shown as U+00E9.
        const QString code = QString::number(uint(*outside), 16).toUpper().rightJustified(4, u'0');
        throw fieldError(field, id,
                         QStringLiteral("знак «%1» (U+%2) вне набора Windows-1251")
                             .arg(QString::fromUcs4(&*outside, 1), code));
    }
    // size() counts UTF-16 units. Past the check above the text holds Windows-1251 characters,
    // which take one unit each, so units equal characters here. With a width of 30, 30 letters
    // pass and 31 are refused.
    const int width = widthOf(id);
    if (width > 0 && text.size() > width)
        throw fieldError(field, id, QStringLiteral("длина %1 больше ширины поля %2").arg(text.size()).arg(width));
    return text;
}

}  // namespace

QString csvColumnName(FieldId field)
{
    return QString::fromLatin1(kColumnNames[static_cast<int>(field)]);
}

QByteArray csvHeaderLine()
{
    QByteArray line;
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0)
            line.append(',');
        line.append(kColumnNames[i]);
    }
    line.append("\r\n");
    return line;
}

void checkCsvHeader(const CsvRecord& header, Encoding encoding)
{
    bool matches = header.fields.size() == static_cast<size_t>(kFieldCount);
    // A wrong field count ends the loop before its first pass, so fields[i] stays in range. A name
    // that cannot be decoded counts as a mismatch and gives the same message.
    for (int i = 0; matches && i < kFieldCount; ++i) {
        const std::optional<QString> name = decodeText(header.fields[i].bytes, encoding);
        matches = name && name->trimmed().compare(QLatin1String(kColumnNames[i]), Qt::CaseInsensitive) == 0;
    }
    if (!matches) {
        QByteArray expected = csvHeaderLine();
        expected.chop(2);
        throw Error(QStringLiteral("строка %1: первая строка должна быть заголовком %2")
                        .arg(header.line)
                        .arg(QString::fromLatin1(expected)));
    }
}

Record recordFromCsv(const CsvRecord& row, Encoding encoding)
{
    // Must precede the loop, which indexes row.fields up to kFieldCount - 1.
    if (row.fields.size() != static_cast<size_t>(kFieldCount)) {
        throw Error(QStringLiteral("строка %1: полей %2, а нужно %3")
                        .arg(row.line)
                        .arg(row.fields.size())
                        .arg(kFieldCount));
    }
    Record record;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto id = static_cast<FieldId>(i);
        record[id] = valueOf(row.fields[i], id, encoding);
    }
    return record;
}

QByteArray csvLine(const Record& record, Encoding encoding)
{
    QByteArray line;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto id = static_cast<FieldId>(i);
        if (i > 0)
            line.append(',');
        const QString text = textOf(record[id]);
        const std::optional<QByteArray> bytes = encodeText(text, encoding);
        // A stored record has no line number, so the message names it by N.
        if (!bytes) {
            throw Error(QStringLiteral("запись N=%1, поле %2: текст не записать в кодировке %3")
                            .arg(textOf(record[FieldId::N]), csvColumnName(id),
                                 encoding == Encoding::Utf8 ? QStringLiteral("utf-8")
                                                            : QStringLiteral("windows-1251")));
        }
        line.append(csvQuoted(*bytes));
    }
    line.append("\r\n");
    return line;
}

}  // namespace tarvik::phonesdb
