/*
 * Checks a PostgreSQL store and, when asked to repair, corrects what can be recomputed.
 * checkServerStore tests the structure first and stops there if it is wrong, since the later
 * queries build on it. Then, in one transaction, it compares the kept row count, the text widths
 * and the key columns with the actual data. Results gather in one CheckReport: fault() adds a line
 * and counts it, while sound or repaired points add lines without counting.
 */
#include "tools/phonesdb/ServerCheck.h"

#include "errors/Error.h"
#include "store/OrderKeys.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgSchema.h"
#include "store/postgres/PgSql.h"

#include <vector>

namespace tarvik::phonesdb {
namespace {

// Serves both as the page size asked for and as the test for the last page in staleKeys, so the
// two must stay the same.
constexpr int kPage = 10000;
constexpr std::size_t kShownExamples = 5;

void fault(CheckReport& report, const QString& line)
{
    report.lines << line;
    ++report.faults;
}

// A row whose stored keys are out of date; the two keys here are the freshly computed ones, ready
// to be written back.
struct StaleKey {
    std::int64_t id;
    QString fioKey;
    QString ulKey;
};

void checkValues(PgConnection& connection, CheckReport& report)
{
    struct Rule {
        const char* column;
        int width;
    };
    bool good = true;
    // Texts that are too wide are reported and never shortened, even with `repair`, because
    // checkValues is not told of it.
    for (const Rule& rule : {Rule{"FIO", 30}, Rule{"Ul", 40}, Rule{"Ndd", 2}}) {
        const PgResult wide = connection.run(
pgSql::countWiderThan(QLatin1String(rule.column)), {rule.width});
        if (wide.int64(0, 0) > 0) {
            fault(report, QStringLiteral("значения: поле %1 длиннее %2 знаков; записей: %3")
                              .arg(QLatin1String(rule.column))
                              .arg(rule.width)
                              .arg(wide.int64(0, 0)));
            good = false;
        }
    }
    if (good)
        report.lines << QStringLiteral("значения: в порядке");
}

std::vector<StaleKey> staleKeys(PgConnection& connection)
{
    std::vector<StaleKey> stale;
    std::int64_t after = 0;
    for (;;) {
        // Each page starts after the last id of the one before, so memory holds one page and the
        // stale rows, not the whole table.
        const PgResult rows = connection.run(pgSql::textsAndKeysAfter(), {qint64(after), kPage});
        for (int row = 0; row < rows.rows(); ++row) {
            // A NULL text goes to textKey as an invalid QVariant, which keeps it apart from an
            // empty string.
            const QString fioKey = textKey(rows.isNull(row, 1) ? QVariant() : QVariant(rows.text(row, 1))).toString();
            const QString ulKey = textKey(rows.isNull(row, 3) ? QVariant() : QVariant(rows.text(row, 3))).toString();
            after = rows.int64(row, 0);
            if (rows.text(row, 2) != fioKey || rows.text(row, 4) != ulKey)
                stale.push_back({after, fioKey, ulKey});
        }
        // A short page is the last one. With exactly 20000 rows a third query returns none and
        // ends the loop.
        if (rows.rows() < kPage)
            return stale;
    }
}

}  // namespace

CheckReport checkServerStore(const QString& conninfo, bool repair)
{
    PgConnection connection(conninfo);
    connection.exec(pgSql::noStatementTimeout());
    CheckReport report;
    report.lines << QStringLiteral("сервер: %1").arg(connection.location());
    try {
        pgSchema::check(connection);
        // Reached only if the check raised no Error; one raised there becomes a fault in the
        // report instead of leaving the function.
        report.lines << QStringLiteral("структура: таблица Phones, 11 столбцов, индексы iPrimary, iPhone, iName, iAddr, iHouse, iFlat — в порядке");
    } catch (const Error& error) {
        fault(report, QStringLiteral("структура: ") + error.message());
        return report;
    }
    // Later Errors are not caught here: they leave the function before commit() is reached.
    PgTransaction transaction(connection);
    const std::int64_t stored = connection.run(pgSql::countRows()).int64(0, 0);
    const std::int64_t counted = connection.run(pgSql::count()).int64(0, 0);
    report.lines << QStringLiteral("записей: %1").arg(stored);
    if (counted != stored) {
        const QString found = QStringLiteral("счёт записей Phones_count: %1 вместо %2").arg(counted).arg(stored);
        // A repaired count is shown but not added to the faults, so a run that mends what it finds
        // can end with none.
        if (repair) {
            connection.run(pgSql::setKeptCount(), {qint64(stored)});
            report.lines << found << QStringLiteral("  счёт исправлен");
        } else {
            fault(report, found);
        }
    }
    checkValues(connection, report);

    const std::vector<StaleKey> stale = staleKeys(connection);
    report.staleKeys = std::int64_t(stale.size());
    if (stale.empty()) {
        report.lines << QStringLiteral("ключевые столбцы FIO_key, Ul_key: в порядке");
    } else {
        QStringList examples;
        // Lists at most five ids; the finding still gets the full number of stale rows.
        for (std::size_t i = 0; i < stale.size() && i < kShownExamples; ++i)
            examples << QString::number(stale[i].id);
        const QString found = staleKeysFinding(stale.size(), examples);
        if (!repair) {
            fault(report, found);
        } else {
            for (const StaleKey& key : stale) {
                connection.run(pgSql::updateKeys(), {key.fioKey, key.ulKey, qint64(key.id)});
            }
            // Set after the loop, so it is filled in only once the updates have gone through.
            report.repairedKeys = report.staleKeys;
            report.lines << found << QStringLiteral("  пересчитано записей: %1").arg(report.repairedKeys);
        }
    }
    transaction.commit();
    return report;
}

}  // namespace tarvik::phonesdb
