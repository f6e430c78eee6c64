// Creating and checking the structure of the table "Phones".
#include "store/sqlite/SqliteSchema.h"

#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteErrors.h"

#include <QHash>
#include <QStringList>

namespace tarvik::sqliteSchema {
namespace {

struct ColumnDefinition {
    const char* name;
    const char* type;
};

constexpr ColumnDefinition kColumns[] = {
    {"id", "INTEGER"},   {"N", "INTEGER"},   {"FIO", "TEXT"},     {"NT", "INTEGER"},
    {"Ndo", "INTEGER"},  {"Nko", "INTEGER"}, {"Ul", "TEXT"},      {"Comment", "TEXT"},
    {"Ndd", "TEXT"},     {"FIO_key", "TEXT"}, {"Ul_key", "TEXT"},
};

constexpr const char* kIndexes[] = {"iPrimary", "iPhone", "iName", "iAddr"};

struct ColumnFound {
    QString name;
    QString type;
    bool notNull = false;
    bool hasDefault = false;
    int primaryKey = 0;
};

}  // namespace

QString tableSql()
{
    return QStringLiteral(
        "CREATE TABLE Phones("
        "id INTEGER PRIMARY KEY, "
        "N INTEGER UNIQUE, "
        "FIO TEXT, NT INTEGER, Ndo INTEGER, Nko INTEGER, Ul TEXT, Comment TEXT, Ndd TEXT, "
        "FIO_key TEXT NOT NULL DEFAULT '', "
        "Ul_key TEXT NOT NULL DEFAULT '')");
}

// The columns after the id change no order (ids are unique). They let a
// filter be decided and a walk be read inside the index: a case-sensitive
// prefix needs the text itself, and SQLite counts an index as covering only
// when it holds the plain columns that the key expressions read.
QString indexesSql()
{
    return QStringLiteral(
        "CREATE INDEX iPrimary ON Phones(ifnull(N,-4294967296), id, N);"
        "CREATE INDEX iPhone ON Phones(ifnull(NT,-4294967296), id, NT);"
        "CREATE INDEX iName ON Phones(FIO_key, id, FIO);"
        "CREATE INDEX iAddr ON Phones(Ul_key, ifnull(Ndo,-4294967296), ifnull(Nko,-4294967296), id, Ul, Ndo, Nko);");
}

QString dropIndexesSql()
{
    QString sql;
    for (const char* index : kIndexes)
        sql += QStringLiteral("DROP INDEX IF EXISTS %1;").arg(QLatin1String(index));
    return sql;
}

QString countTableSql()
{
    return QStringLiteral("CREATE TABLE PhonesCount(n INTEGER NOT NULL);"
                          "INSERT INTO PhonesCount(n) SELECT count(*) FROM Phones;");
}

QString countTriggersSql()
{
    return QStringLiteral(
        "CREATE TRIGGER PhonesCountInsert AFTER INSERT ON Phones BEGIN UPDATE PhonesCount SET n = n + 1; END;"
        "CREATE TRIGGER PhonesCountDelete AFTER DELETE ON Phones BEGIN UPDATE PhonesCount SET n = n - 1; END;");
}

QString dropCountTriggersSql()
{
    return QStringLiteral("DROP TRIGGER IF EXISTS PhonesCountInsert; DROP TRIGGER IF EXISTS PhonesCountDelete;");
}

bool keepsCount(SqliteConnection& connection)
{
    return connection.queryInt64(sqlText::countKeepers()) == 3;
}

void check(SqliteConnection& connection)
{
    const QString& path = connection.path();
    QHash<QString, ColumnFound> found;
    {
        SqliteStatement info = connection.prepareOnce(sqlText::tableColumns());
        while (info.step()) {
            ColumnFound column;
            column.name = info.text(1);
            column.type = info.text(2).trimmed().toUpper();
            column.notNull = info.int64(3) != 0;
            column.hasDefault = !info.isNull(4);
            column.primaryKey = int(info.int64(5));
            found.insert(info.text(1).toLower(), column);
        }
    }
    if (found.isEmpty())
        throw Error(storeMessage::malformedTable(path, QStringLiteral("таблица Phones отсутствует")));

    for (const ColumnDefinition& column : kColumns) {
        const QString name = QLatin1String(column.name);
        const auto it = found.constFind(name.toLower());
        if (it == found.constEnd())
            throw Error(storeMessage::malformedTable(path, QStringLiteral("нет поля %1").arg(name)));
        if (it->type != QLatin1String(column.type)) {
            throw Error(storeMessage::malformedTable(
                path, QStringLiteral("поле %1 должно быть типа %2").arg(name, QLatin1String(column.type))));
        }
    }
    if (found.value(QStringLiteral("id")).primaryKey != 1) {
        throw Error(storeMessage::malformedTable(path, QStringLiteral("поле id должно быть первичным ключом")));
    }
    // A column of someone else's that demands a value would refuse every
    // record this program adds.
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        bool known = false;
        for (const ColumnDefinition& column : kColumns)
            known = known || it.key() == QString::fromLatin1(column.name).toLower();
        if (!known && it->notNull && !it->hasDefault) {
            throw Error(storeMessage::malformedTable(
                path, QStringLiteral("лишнее обязательное поле %1").arg(it->name)));
        }
    }

    {
        // Two records with the same number must never both be stored.
        SqliteStatement unique = connection.prepareOnce(sqlText::uniqueNumberIndexes());
        if (!unique.step() || unique.int64(0) == 0) {
            throw Error(storeMessage::malformedTable(path, QStringLiteral("номер N не объявлен уникальным")));
        }
    }

    QStringList indexes;
    {
        SqliteStatement list = connection.prepareOnce(sqlText::indexNames());
        while (list.step())
            indexes << list.text(0);
    }
    for (const char* index : kIndexes) {
        if (!indexes.contains(QLatin1String(index)))
            throw Error(storeMessage::malformedTable(path, QStringLiteral("нет индекса %1").arg(QLatin1String(index))));
    }
}

}  // namespace tarvik::sqliteSchema
