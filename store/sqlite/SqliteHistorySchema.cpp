// The history table of a SQLite store and the triggers that fill it.
#include "store/sqlite/SqliteHistorySchema.h"

#include "store/ChangeAuthor.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteTransaction.h"

namespace tarvik::sqliteHistory {
namespace {

constexpr const char* kFields[] = {"N", "FIO", "NT", "Ndo", "Nko", "Ul", "Comment", "Ndd"};

// The fields of the row OLD or NEW as JSON. A value another program stored
// as a blob goes in as text: json_object() refuses blobs, and a trigger
// that failed would refuse that program's write.
QString valuesJson(const char* row)
{
    QStringList pairs;
    for (const char* field : kFields) {
        pairs << QStringLiteral("'%1', CASE typeof(%2.%1) WHEN 'blob' THEN CAST(%2.%1 AS TEXT) ELSE %2.%1 END")
                     .arg(QLatin1String(field), QLatin1String(row));
    }
    return QStringLiteral("json_object(") + pairs.join(QStringLiteral(", ")) + u')';
}

QString fieldsChanged()
{
    QStringList tests = {QStringLiteral("NEW.id IS NOT OLD.id")};
    for (const char* field : kFields)
        tests << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(QLatin1String(field));
    return tests.join(QStringLiteral(" OR "));
}

QStringList triggerStatements()
{
    const QString now = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now')");
    return {
        QStringLiteral("CREATE TRIGGER PhonesHistoryInsert AFTER INSERT ON Phones BEGIN "
                       "INSERT INTO PhonesHistory(at, op, record, after) VALUES(%1, 'insert', NEW.id, %2); END")
            .arg(now, valuesJson("NEW")),
        QStringLiteral("CREATE TRIGGER PhonesHistoryUpdate AFTER UPDATE OF id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd "
                       "ON Phones WHEN %1 BEGIN "
                       "INSERT INTO PhonesHistory(at, op, record, before, after) "
                       "VALUES(%2, 'update', NEW.id, %3, %4); END")
            .arg(fieldsChanged(), now, valuesJson("OLD"), valuesJson("NEW")),
        QStringLiteral("CREATE TRIGGER PhonesHistoryDelete AFTER DELETE ON Phones BEGIN "
                       "INSERT INTO PhonesHistory(at, op, record, before) VALUES(%1, 'delete', OLD.id, %2); END")
            .arg(now, valuesJson("OLD")),
    };
}

QString quoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool triggersInPlace(SqliteConnection& connection)
{
    int found = 0;
    for (const QString& statement : triggerStatements()) {
        SqliteStatement query = connection.prepareOnce(
            QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'Phones' AND sql = ?1"));
        query.bindText(1, statement);
        found += query.step() ? int(query.int64(0)) : 0;
    }
    return found == int(triggerStatements().size());
}

}  // namespace

// Change numbers are never given twice (AUTOINCREMENT), even once the
// newest changes are pruned. The index by record makes a record's history
// one seek at any size; the one by time makes pruning and --since a range.
QString createSql()
{
    return QStringLiteral(
               "CREATE TABLE PhonesHistory(change INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, "
               "op TEXT NOT NULL, record INTEGER, who TEXT NOT NULL DEFAULT 'другая программа', "
               "desk TEXT NOT NULL DEFAULT '', before TEXT, after TEXT);"
               "CREATE INDEX PhonesHistoryRecord ON PhonesHistory(record, change);"
               "CREATE INDEX PhonesHistoryAt ON PhonesHistory(at);") +
           triggersSql();
}

QString triggersSql()
{
    return triggerStatements().join(u';') + u';';
}

QString dropTriggersSql()
{
    return QStringLiteral("DROP TRIGGER IF EXISTS PhonesHistoryInsert; DROP TRIGGER IF EXISTS PhonesHistoryUpdate;"
                          "DROP TRIGGER IF EXISTS PhonesHistoryDelete;");
}

bool present(SqliteConnection& connection)
{
    return connection.queryInt64(
               QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'PhonesHistory'")) > 0;
}

// A temporary trigger lives in this connection alone: other programs never
// see it, and the row it signs is the one this connection's write added.
void signWrites(SqliteConnection& connection)
{
    if (!present(connection))
        return;
    connection.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS PhonesHistorySigned AFTER INSERT ON "
                                   "main.PhonesHistory BEGIN UPDATE PhonesHistory SET who = %1, desk = %2 "
                                   "WHERE change = NEW.change; END")
                        .arg(quoted(changeUser()), quoted(changeHost())));
}

void recordLoad(SqliteConnection& connection, const QString& source, std::int64_t count)
{
    SqliteStatement statement = connection.prepareOnce(
        QStringLiteral("INSERT INTO PhonesHistory(at, op, after) "
                       "VALUES(strftime('%Y-%m-%d %H:%M:%S', 'now'), 'load', json_object('source', ?1, 'count', ?2))"));
    statement.bindText(1, source);
    statement.bindInt64(2, count);
    statement.run();
}

QStringList check(SqliteConnection& connection, bool repair)
{
    const bool table = present(connection);
    if (table && triggersInPlace(connection))
        return {QStringLiteral("история изменений: ведётся")};
    QStringList lines = {table ? QStringLiteral("история изменений: триггеры истории отсутствуют или устроены иначе")
                               : QStringLiteral("история изменений: не ведётся")};
    if (!repair)
        return lines;
    SqliteTransaction transaction(connection);
    connection.exec(dropTriggersSql() + (table ? triggersSql() : createSql()));
    transaction.commit();
    lines << QStringLiteral("  история изменений заведена");
    return lines;
}

}  // namespace tarvik::sqliteHistory
