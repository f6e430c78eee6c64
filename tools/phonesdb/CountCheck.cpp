/*
 * Compares the record count kept in PhonesCount, and the triggers beside it, with a fresh count of
 * the records, then reports or rebuilds them. checkKeptCount makes sure the table exists before
 * countFault queries it. Without repair, a missing table is only noted while a wrong one counts as
 * a fault; with repair, both are built anew.
 */
#include "tools/phonesdb/CountCheck.h"

#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/sqlite/SqliteTransaction.h"

#include <QRegularExpression>

namespace tarvik::phonesdb {
namespace {

// Evens out layout and case so that only real differences in a definition count: "CREATE  TRIGGER
// a;" becomes "create trigger a".
QString normalisedSql(QString sql)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    sql.replace(blanks, QStringLiteral(" "));
    return sql.remove(u';').trimmed().toLower();
}

// What is wrong with the kept count; empty when nothing is.
QString countFault(SqliteConnection& connection, qint64 records)
{
    // Splitting removes the "END;" marks, which is why "END" is put back before the comparison.
    const QStringList triggers = sqliteSchema::countTriggersSql().split(QStringLiteral("END;"), Qt::SkipEmptyParts);
    for (const QString& wanted : triggers) {
        // Takes the third word, after CREATE TRIGGER. Sections are cut at single blanks, so a
        // doubled blank before the name would shift it.
        const QString name = wanted.section(u' ', 2, 2);
        SqliteStatement found = connection.prepareOnce(sqlText::triggerDefinition());
        found.bindText(1, name);
        if (!found.step() || normalisedSql(found.text(0)) != normalisedSql(wanted + QStringLiteral("END")))
            return QStringLiteral("триггер %1 отсутствует или устроен иначе").arg(name);
    }
    // The row count is checked first, because reading the kept value makes sense only with exactly
    // one row.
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
    // Dropping and rebuilding share one transaction, so other connections do not see the file
    // without its count in between. The report lines come after the commit, so a rebuild that
    // throws is not announced as done.
    SqliteTransaction transaction(connection);
    connection.exec(sqliteSchema::dropCountTriggersSql() + sqlText::dropCountTable() + sqliteSchema::countTableSql() +
                    sqliteSchema::countTriggersSql());
    transaction.commit();
    report.lines << found;
    report.lines << QStringLiteral("  счётчик записей PhonesCount заведён заново: %1").arg(records);
}

}  // namespace tarvik::phonesdb
