#include "tools/phonesdb/StoreCheck.h"

#include "tools/phonesdb/CountCheck.h"

#include "errors/Error.h"
#include "store/Record.h"
#include "store/TextEscape.h"
#include "store/StoreMessages.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteSchema.h"
#include "store/sqlite/SqliteTransaction.h"
#include "store/StoreName.h"
#include "store/TextFold.h"
#include "tools/phonesdb/ServerCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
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
    SqliteStatement integrity = connection.prepareOnce(sqlText::integrityCheck());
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
        SqliteStatement found = connection.prepareOnce(sqlText::indexDefinition());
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
        tableUsable = connection.queryInt64(sqlText::readableColumnCount()) == 10;
        return;
    }
    if (checkIndexes(connection, report))
        report.lines << QStringLiteral("структура: таблица Phones, 11 столбцов, индексы iPrimary, iPhone, iName, iAddr — в порядке");
}

// One stored value that the table cannot take as it is, and what a repair
// stores instead.
struct BadValue {
    qint64 id = 0;
    QString column;
    QString what;
    QVariant repaired;  // null: blank
};

QString quotedForReport(const SqliteStatement& row, int column)
{
    switch (row.columnType(column)) {
    case StoredType::Text: return QStringLiteral("'%1'").arg(escapedText(QString::fromUtf8(row.bytes(column)).left(40)));
    case StoredType::Blob: return QStringLiteral("X'%1'").arg(QString::fromLatin1(row.bytes(column).left(20).toHex().toUpper()));
    default: return row.text(column);
    }
}

// Numbers that are not 32-bit integers become blank; texts are decoded
// with bytes that are not UTF-8 replaced by U+FFFD, and each control
// character (which would split the record in an export) becomes a blank.
std::vector<BadValue> findBadValues(SqliteConnection& connection)
{
    static const char* const columns[] = {"N", "FIO", "NT", "Ndo", "Nko", "Ul", "Comment", "Ndd"};
    std::vector<BadValue> bad;
    SqliteStatement rows = connection.prepareOnce(sqlText::storedValues());
    while (rows.step()) {
        const qint64 id = rows.int64(0);
        for (int i = 0; i < kFieldCount; ++i) {
            const int column = i + 1;
            const StoredType type = rows.columnType(column);
            const QString name = QLatin1String(columns[i]);
            if (type == StoredType::Null)
                continue;
            if (isIntegerField(static_cast<FieldId>(i))) {
                const qint64 value = rows.int64(column);
                if (type != StoredType::Integer || value < std::numeric_limits<int>::min() ||
                    value > std::numeric_limits<int>::max())
                    bad.push_back({id, name, QStringLiteral("%1 — не 32-битное целое").arg(quotedForReport(rows, column)), {}});
                continue;
            }
            const QByteArray bytes = rows.bytes(column);
            QString text = QString::fromUtf8(bytes);
            QStringList faults;
            if (text.toUtf8() != bytes)
                faults << QStringLiteral("байты не в кодировке UTF-8");
            if (const auto control = std::find_if(text.begin(), text.end(), isControlCharacter); control != text.end())
                faults << QStringLiteral("управляющий знак %1").arg(escapedText(QString(*control)));
            if (faults.isEmpty())
                continue;
            std::replace_if(text.begin(), text.end(), isControlCharacter, u' ');
            bad.push_back({id, name, QStringLiteral("%1 — %2").arg(quotedForReport(rows, column), faults.join(QStringLiteral(", "))),
                           text.isEmpty() ? QVariant() : QVariant(text)});
        }
    }
    return bad;
}

// A repair is all or nothing.
void inOneTransaction(SqliteConnection& connection, const std::function<void()>& work)
{
    SqliteTransaction transaction(connection);
    work();
    transaction.commit();
}

void repairValues(SqliteConnection& connection, const std::vector<BadValue>& bad)
{
    inOneTransaction(connection, [&] {
        for (const BadValue& value : bad) {
            SqliteStatement update = connection.prepare(sqlText::updateColumn(value.column));
            if (value.repaired.isNull())
                update.bindNull(1);
            else
                update.bindText(1, value.repaired.toString());
            update.bindInt64(2, value.id);
            update.run();
        }
    });
}

// Values the table could not hold, one line each: numbers beyond 32 bits or
// not numbers at all, texts that are not UTF-8 or hold control characters;
// and texts wider than their fields, counted. With `repair`, every value of
// the first kinds is made what the program shows for it.
void checkValues(SqliteConnection& connection, CheckReport& report, bool repair)
{
    struct Rule {
        const char* column;
        const char* badWhere;
        const char* what;
    };
    const Rule rules[] = {
        {"FIO", "length(FIO) > 30", "длиннее 30 знаков"},
        {"Ul", "length(Ul) > 40", "длиннее 40 знаков"},
        {"Ndd", "length(Ndd) > 2", "длиннее 2 знаков"},
    };
    bool good = true;
    const std::vector<BadValue> bad = findBadValues(connection);
    for (const BadValue& value : bad) {
        const QString line = QStringLiteral("значения: запись id=%1, поле %2: %3").arg(value.id).arg(value.column, value.what);
        if (repair)
            report.lines << line;
        else
            fault(report, line);
        good = false;
    }
    if (repair && !bad.empty()) {
        repairValues(connection, bad);
        report.lines << QStringLiteral("  исправлено значений: %1 (числа — пустые, тексты — перекодированы, "
                                       "управляющие знаки — пробелы)")
                            .arg(bad.size());
    }
    for (const Rule& rule : rules) {
        const qint64 wide = connection.queryInt64(sqlText::countWhere(QLatin1String(rule.badWhere)));
        if (wide > 0) {
            fault(report, QStringLiteral("значения: поле %1 %2; записей: %3")
                              .arg(QLatin1String(rule.column), QString::fromUtf8(rule.what))
                              .arg(wide));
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
        SqliteStatement rows = connection.prepareOnce(sqlText::textsAndKeys());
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
    inOneTransaction(connection, [&] {
        for (const StaleKey& key : stale) {
            SqliteStatement update = connection.prepare(sqlText::updateKeys());
            update.bindText(1, key.fioKey);
            update.bindText(2, key.ulKey);
            update.bindInt64(3, key.id);
            update.run();
        }
    });
    report.repairedKeys = report.staleKeys;
    report.lines << found;
    report.lines << QStringLiteral("  пересчитано записей: %1").arg(report.repairedKeys);
}

// The file is kept in WAL, where readers never wait for a writer; a bulk
// load interrupted half way leaves it in the journal it loads under.
// The file's header says it (its read and write versions are 2 in WAL),
// whoever has it open and however it was opened for the check.
void checkJournal(SqliteConnection& connection, CheckReport& report, bool repair)
{
    QFile file(connection.path());
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
    if (header.size() == 20 && header[18] == 2 && header[19] == 2) {
        report.lines << QStringLiteral("журнал: WAL — в порядке");
        return;
    }
    const QString found = QStringLiteral("журнал: не WAL (прервана загрузка?)");
    if (!repair) {
        fault(report, found);
        return;
    }
    setJournalMode(connection, QStringLiteral("wal"));
    report.lines << found << QStringLiteral("  журнал переведён в WAL");
}

}  // namespace

CheckReport checkStore(const QString& path, bool repair)
{
    if (namesServerStore(path))
        return checkServerStore(path, repair);
    if (!QFileInfo(path).isFile())
        throw Error(storeMessage::notFound(path));
    // Checking only reads: a store on a read-only mount is checked as well.
    const auto prepare = [](SqliteConnection& opened) {
        opened.exec(sqlText::busyTimeout(5000));
        opened.queryInt64(sqlText::schemaSize());
    };
    std::unique_ptr<SqliteConnection> opened;
    if (repair) {
        opened = std::make_unique<SqliteConnection>(path, SqliteConnection::Access::ReadWrite);
        prepare(*opened);
    } else {
        opened = SqliteConnection::openForReading(path, prepare);
    }
    SqliteConnection& connection = *opened;

    CheckReport report;
    report.lines << QStringLiteral("файл: %1").arg(path);
    checkIntegrity(connection, report);
    bool tableUsable = false;
    checkStructure(connection, report, tableUsable);
    if (!tableUsable)
        return report;
    report.lines << QStringLiteral("записей: %1").arg(connection.queryInt64(sqlText::count()));
    checkValues(connection, report, repair);
    checkKeys(connection, report, repair);
    checkKeptCount(connection, report, repair);
    checkKeysTriggers(connection, report, repair);
    checkJournal(connection, report, repair);
    return report;
}

}  // namespace tarvik::phonesdb
