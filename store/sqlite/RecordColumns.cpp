// Reading and binding the columns of one subscriber.
#include "store/sqlite/RecordColumns.h"

#include "store/Error.h"
#include "store/TextFold.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include <limits>

namespace tarvik::recordColumns {
namespace {

[[noreturn]] void badValue(const QString& path, qint64 id, FieldId field)
{
    throw Error(QStringLiteral("В справочнике %1 запись id=%2 содержит недопустимое значение поля %3")
                    .arg(path)
                    .arg(id)
                    .arg(sqlText::columnName(field)));
}

QString keyText(const QVariant& value)
{
    return value.isNull() ? QString(QLatin1String("")) : foldCase(value.toString());
}

}  // namespace

Record read(const SqliteStatement& statement, const QString& path, int first)
{
    Record record;
    record.id = statement.int64(first);
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<FieldId>(i);
        const int column = first + 1 + i;
        const int type = statement.columnType(column);
        if (type == SQLITE_NULL)
            continue;
        if (isIntegerField(field)) {
            const qint64 value = statement.int64(column);
            if (type != SQLITE_INTEGER || value < std::numeric_limits<int>::min() ||
                value > std::numeric_limits<int>::max()) {
                badValue(path, record.id, field);
            }
            record.values[i] = int(value);
        } else {
            const QString text = statement.text(column);
            if (!text.isEmpty())
                record.values[i] = text;
        }
    }
    return record;
}

void bind(SqliteStatement& statement, const Record& record, int first)
{
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<FieldId>(i);
        const QVariant& value = record.values[i];
        const int index = first + i;
        if (value.isNull() || (!isIntegerField(field) && value.toString().isEmpty())) {
            statement.bindNull(index);
            continue;
        }
        if (isIntegerField(field)) {
            bool ok = false;
            const qlonglong number = value.toLongLong(&ok);
            if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                throw Error(QStringLiteral("Недопустимое значение поля %1: %2")
                                .arg(sqlText::columnName(field), value.toString()));
            }
            statement.bindInt64(index, number);
        } else {
            statement.bindText(index, value.toString());
        }
    }
    statement.bindText(first + kFieldCount, keyText(record[FieldId::FIO]));
    statement.bindText(first + kFieldCount + 1, keyText(record[FieldId::Ul]));
}

}  // namespace tarvik::recordColumns
