#include "tools/phonesdb/StoreCheck.h"

#include "store/Error.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteErrors.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/StoreName.h"
#include "store/TextFold.h"
#include "tools/phonesdb/ServerCheck.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <vector>

namespace tarvik::phonesdb {
namespace {

constexpr int kShownExamples = 5;

void fault(CheckReport& report, const QString& line)
{
    report.lines << line;
    ++report.faults;
}

void checkIntegrity(SqliteConnection& connection, CheckReport& report)
{
    SqliteStatement integrity = connection.prepareOnce(QStringLiteral("PRAGMA integrity_check(20)"));
    QStringList problems;
    while (integrity.step())
        problems << integrity.text(0);
    if (problems == QStringList{QStringLiteral("ok")}) {
        report.lines << QStringLiteral("целостность файла: в порядке");
        return;
    }
    fault(report, QStringLiteral("целостность файла нарушена:"));
    for (const QString& problem : problems)
        report.lines << QStringLiteral("  ") + problem;
}

QString normalisedSql(QString sql)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    sql.replace(blanks, QStringLiteral(" "));
    return sql.trimmed().toLower();
}

// The indexes must be exactly those `create` makes, or the orders would be
// served by full scans (or by an index that sorts differently).
bool checkIndexes(SqliteConnection& connection, CheckReport& report)
{
    bool good = true;
    const QStringList statements = sqliteSchema::indexesSql().split(u';', Qt::SkipEmptyParts);
    for (const QString& wanted : statements) {
        const QString name = wanted.section(u' ', 2, 2);
        SqliteStatement found = connection.prepareOnce(
            QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1"));
        found.bindText(1, name);
        if (!found.step()) {
            fault(report, QStringLiteral("индекс %1 отсутствует").arg(name));
            good = false;
        } else if (normalisedSql(found.text(0)) != normalisedSql(wanted)) {
            fault(report, QStringLiteral("индекс %1 устроен не так, как его создаёт phonesdb create: %2")
                              .arg(name, found.text(0)));
            good = false;
        }
    }
    return good;
}

void checkStructure(SqliteConnection& connection, CheckReport& report, bool& tableUsable)
{
    tableUsable = true;
    try {
        sqliteSchema::check(connection);
    } catch (const Error& error) {
        fault(report, QStringLiteral("структура: ") + error.message());
        // Values and keys can still be read when the columns are there.
        tableUsable = connection.queryInt64(QStringLiteral(
                          "SELECT count(*) FROM pragma_table_info('Phones') "
                          "WHERE name IN ('id','N','NT','Ndo','Nko','FIO','Ul','Ndd','FIO_key','Ul_key')")) == 10;
        return;
    }
    if (checkIndexes(connection, report))
        report.lines << QStringLiteral("структура: таблица Phones, 11 столбцов, индексы iPrimary, iPhone, iName, iAddr — в порядке");
}

// Values the table could not hold: numbers beyond 32 bits or not numbers at
// all, texts wider than their fields.
void checkValues(SqliteConnection& connection, CheckReport& report)
{
    struct Rule {
        const char* column;
        const char* badWhere;
        const char* what;
    };
    const Rule rules[] = {
        {"N", "typeof(N) NOT IN ('integer','null') OR N NOT BETWEEN -2147483648 AND 2147483647", "не 32-битное целое"},
        {"NT", "typeof(NT) NOT IN ('integer','null') OR NT NOT BETWEEN -2147483648 AND 2147483647", "не 32-битное целое"},
        {"Ndo", "typeof(Ndo) NOT IN ('integer','null') OR Ndo NOT BETWEEN -2147483648 AND 2147483647", "не 32-битное целое"},
        {"Nko", "typeof(Nko) NOT IN ('integer','null') OR Nko NOT BETWEEN -2147483648 AND 2147483647", "не 32-битное целое"},
        {"FIO", "length(FIO) > 30", "длиннее 30 знаков"},
        {"Ul", "length(Ul) > 40", "длиннее 40 знаков"},
        {"Ndd", "length(Ndd) > 2", "длиннее 2 знаков"},
    };
    bool good = true;
    for (const Rule& rule : rules) {
        const qint64 bad = connection.queryInt64(
            QStringLiteral("SELECT count(*) FROM Phones WHERE %1").arg(QLatin1String(rule.badWhere)));
        if (bad > 0) {
            fault(report, QStringLiteral("значения: поле %1 %2; записей: %3")
                              .arg(QLatin1String(rule.column), QString::fromUtf8(rule.what))
                              .arg(bad));
            good = false;
        }
    }
    if (good)
        report.lines << QStringLiteral("значения: в порядке");
}

// The store folds a blank text to the empty key.
QString keyFor(const SqliteStatement& row, int column)
{
    return row.isNull(column) ? QString(QLatin1String("")) : foldCase(row.text(column));
}

struct StaleKey {
    qint64 id;
    QString fioKey;
    QString ulKey;
};

void checkKeys(SqliteConnection& connection, CheckReport& report, bool repair)
{
    std::vector<StaleKey> stale;
    {
        SqliteStatement rows =
            connection.prepareOnce(QStringLiteral("SELECT id, FIO, FIO_key, Ul, Ul_key FROM Phones ORDER BY id"));
        while (rows.step()) {
            const QString fioKey = keyFor(rows, 1);
            const QString ulKey = keyFor(rows, 3);
            if (rows.isNull(2) || rows.isNull(4) || rows.text(2) != fioKey || rows.text(4) != ulKey)
                stale.push_back({rows.int64(0), fioKey, ulKey});
        }
    }
    report.staleKeys = static_cast<std::int64_t>(stale.size());
    if (stale.empty()) {
        report.lines << QStringLiteral("ключевые столбцы FIO_key, Ul_key: в порядке");
        return;
    }
    QStringList examples;
    for (size_t i = 0; i < stale.size() && i < kShownExamples; ++i)
        examples << QString::number(stale[i].id);
    const QString found = staleKeysFinding(stale.size(), examples);
    if (!repair) {
        fault(report, found);
        return;
    }
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const StaleKey& key : stale) {
            SqliteStatement update =
                connection.prepare(QStringLiteral("UPDATE Phones SET FIO_key = ?1, Ul_key = ?2 WHERE id = ?3"));
            update.bindText(1, key.fioKey);
            update.bindText(2, key.ulKey);
            update.bindInt64(3, key.id);
            update.run();
        }
        connection.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        connection.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    report.repairedKeys = report.staleKeys;
    report.lines << found;
    report.lines << QStringLiteral("  пересчитано записей: %1").arg(report.repairedKeys);
}

}  // namespace

QString staleKeysFinding(std::size_t count, const QStringList& firstIds)
{
    return QStringLiteral("ключевые столбцы FIO_key, Ul_key устарели; записей: %1 (id %2%3)")
        .arg(count)
        .arg(firstIds.join(QStringLiteral(", ")), count > std::size_t(firstIds.size()) ? QStringLiteral(", …") : QString());
}

CheckReport checkStore(const QString& path, bool repair)
{
    if (namesServerStore(path))
        return checkServerStore(path, repair);
    if (!QFileInfo(path).isFile())
        throw Error(storeMessage::notFound(path));
    SqliteConnection connection(path, repair ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    connection.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));

    CheckReport report;
    report.lines << QStringLiteral("файл: %1").arg(path);
    checkIntegrity(connection, report);
    bool tableUsable = false;
    checkStructure(connection, report, tableUsable);
    if (!tableUsable)
        return report;
    report.lines << QStringLiteral("записей: %1").arg(connection.queryInt64(QStringLiteral("SELECT count(*) FROM Phones")));
    checkValues(connection, report);
    checkKeys(connection, report, repair);
    return report;
}

}  // namespace tarvik::phonesdb
