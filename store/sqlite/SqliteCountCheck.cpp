// The parts of a file's check that its triggers keep: the record count and the keys.
#include "store/sqlite/SqliteCountCheck.h"

#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/sqlite/SqliteTransaction.h"

#include <QRegularExpression>

namespace tarvik {
namespace {

QString normalisedSql(QString sql)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    sql.replace(blanks, QStringLiteral(" "));
    return sql.remove(u';').trimmed().toLower();
}

// Which of the triggers that `sql` makes is missing or made otherwise;
// empty when each is there as `sql` makes it. Each trigger's body ends with
// the last "END;" of its statement.
QString triggerFault(SqliteConnection& connection, const QString& sql)
{
    static const QRegularExpression ends(QStringLiteral("END;(?=\\s*(CREATE|$))"));
    for (const QString& wanted : sql.split(ends, Qt::SkipEmptyParts)) {
        const QString name = wanted.trimmed().section(u' ', 2, 2);
        SqliteStatement found = connection.prepareOnce(sqlText::triggerDefinition());
        found.bindText(1, name);
        if (!found.step() || normalisedSql(found.text(0)) != normalisedSql(wanted + QStringLiteral("END")))
            return QStringLiteral("триггер %1 отсутствует или устроен иначе").arg(name);
    }
    return {};
}

// What is wrong with the kept count; empty when nothing is.
QString countFault(SqliteConnection& connection, qint64 records)
{
    if (const QString fault = triggerFault(connection, sqliteSchema::countTriggersSql()); !fault.isEmpty())
        return fault;
    if (connection.queryInt64(sqlText::keptCountRows()) != 1)
        return QStringLiteral("в таблице PhonesCount должна быть одна строка");
    const qint64 kept = connection.queryInt64(sqlText::keptCount());
    if (kept != records)
        return QStringLiteral("хранит %1 вместо %2").arg(kept).arg(records);
    return {};
}

}  // namespace

void checkKeptCount(SqliteConnection& connection, CheckReport& report, bool repair)
{
    const bool present = connection.queryInt64(sqlText::hasCountTable()) == 1;
    const qint64 records = connection.queryInt64(sqlText::count());
    QString found;
    if (!present) {
        found = QStringLiteral("счётчик записей PhonesCount отсутствует (записи считаются по таблице)");
    } else {
        found = countFault(connection, records);
        if (found.isEmpty()) {
            report.lines << QStringLiteral("счётчик записей PhonesCount: в порядке");
            return;
        }
        found = QStringLiteral("счётчик записей PhonesCount неверен: ") + found;
    }
    if (!repair) {
        // A file without the count is as good as one with it, only slower to count.
        report.lines << found;
        if (present)
            ++report.faults;
        return;
    }
    SqliteTransaction transaction(connection);
    connection.exec(sqliteSchema::dropCountTriggersSql() + sqlText::dropCountTable() + sqliteSchema::countTableSql() +
                    sqliteSchema::countTriggersSql());
    transaction.commit();
    report.lines << found;
    report.lines << QStringLiteral("  счётчик записей PhonesCount заведён заново: %1").arg(records);
}

void checkKeysTriggers(SqliteConnection& connection, CheckReport& report, bool repair)
{
    const QString fault = triggerFault(connection, sqliteSchema::keysTriggersSql());
    if (fault.isEmpty()) {
        report.lines << QStringLiteral("ключи записей, добавленных другими программами: триггеры в порядке");
        return;
    }
    // A file without them (made by an older phonesdb) is read as well; only
    // what other programs write later may stand out of its orders.
    const QString found = QStringLiteral("ключи записей, добавленных другими программами: ") + fault;
    report.lines << found;
    if (!repair)
        return;
    SqliteTransaction transaction(connection);
    connection.exec(sqliteSchema::dropKeysTriggersSql() + sqliteSchema::keysTriggersSql());
    transaction.commit();
    report.lines << QStringLiteral("  триггеры ключей заведены заново");
}

}  // namespace tarvik
