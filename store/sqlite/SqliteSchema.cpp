// Creating and checking the structure of the table "Phones".
#include "store/sqlite/SqliteSchema.h"

#include "store/OrderKeys.h"
#include "store/TextFold.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteErrors.h"

#include <QHash>
#include <QStringList>

namespace tarvik::sqliteSchema {
namespace {

// Builds the SQL texts that make, drop and refill the table Phones with its indexes and helper
// triggers, and checks that an opened file has the expected shape. The text builders touch no
// database: a caller such as SqliteStore::create() joins their results and runs them in one
// transaction, the table first. check() and keepsCount() do read the file, through the connection
// they are given. The column and index lists below drive the check, while tableSql() and
// indexesSql() spell the same names out again, so a change of structure has to be made in both
// places.
struct ColumnDefinition {
    const char* name;
    const char* type;
};

// check() walks this list in order, so the first missing or mistyped column here is the one
// reported. Types are in capitals because the file's own are raised to capitals before the
// comparison.
constexpr ColumnDefinition kColumns[] = {
    {"id", "INTEGER"},   {"N", "INTEGER"},   {"FIO", "TEXT"},     {"NT", "INTEGER"},
    {"Ndo", "INTEGER"},  {"Nko", "INTEGER"}, {"Ul", "TEXT"},      {"Comment", "TEXT"},
    {"Ndd", "TEXT"},     {"FIO_key", "TEXT"}, {"Ul_key", "TEXT"},
};

// Shared by dropIndexesSql() and check(): an index added to indexesSql() but not here would be
// neither dropped nor required.
constexpr const char* kIndexes[] = {"iPrimary", "iPhone", "iName", "iAddr"};

struct ColumnFound {
    QString name;
    QString type;
    bool notNull = false;
    bool hasDefault = false;
    int primaryKey = 0;
};

}  // namespace

// An INTEGER PRIMARY KEY is SQLite's own rowid, which lets insert() take the new id from
// sqlite3_last_insert_rowid(). UNIQUE still admits several records whose N is NULL. The blank
// default of the keys is what the insert trigger recognises as "not folded yet".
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
    // The blank number stands in for NULL, so that records without a value have a definite place
    // in the order. SQLite uses an index on an expression only for a query that writes the same
    // expression, so the queries must keep these ifnull() forms.
    return QStringLiteral(
        "CREATE INDEX iPrimary ON Phones(ifnull(N,%1), id, N);"
        "CREATE INDEX iPhone ON Phones(ifnull(NT,%1), id, NT);"
        "CREATE INDEX iName ON Phones(FIO_key, id, FIO);"
        "CREATE INDEX iAddr ON Phones(Ul_key, ifnull(Ndo,%1), ifnull(Nko,%1), id, Ul, Ndo, Nko);")
        .arg(kBlankInteger);
}

QString dropIndexesSql()
{
    QString sql;
    for (const char* index : kIndexes)
        sql += QStringLiteral("DROP INDEX IF EXISTS %1;").arg(QLatin1String(index));
    return sql;
}

// The count starts from the rows present, for example 120 for a file of 120 records and 0 for a
// new one. Creating the triggers in the same transaction keeps another program's write from
// slipping in between uncounted.
QString countTableSql()
{
    return QStringLiteral("CREATE TABLE PhonesCount(n INTEGER NOT NULL);"
                          "INSERT INTO PhonesCount(n) SELECT count(*) FROM Phones;");
}

QString countTriggersSql()
{
    // Triggers fire once for each row, so a statement that deletes five records takes five off n.
    // They update the row that countTableSql() inserts; without that row they would change
    // nothing.
    return QStringLiteral(
        "CREATE TRIGGER PhonesCountInsert AFTER INSERT ON Phones BEGIN UPDATE PhonesCount SET n = n + 1; END;"
        "CREATE TRIGGER PhonesCountDelete AFTER DELETE ON Phones BEGIN UPDATE PhonesCount SET n = n - 1; END;");
}

namespace {

// The statements that fold the key columns of the row NEW.id as the program
// folds texts: SQLite's lower() for the Latin alphabet, then a replace() for
// each other capital, in statements of a few dozen each (a deeper
// expression would pass SQLite's limits).
QString foldKeysStatements()
{
    constexpr int kPerStatement = 20;
    const FoldedLetters& letters = foldedLetters();
    // The first statement starts from the texts themselves, and those after it work on the keys it
    // leaves. ifnull() is needed because the key columns refuse NULL.
    QStringList statements = {QStringLiteral(
        "UPDATE Phones SET FIO_key = lower(ifnull(FIO, '')), Ul_key = lower(ifnull(Ul, '')) WHERE id = NEW.id;")};
    QString fio = QStringLiteral("FIO_key");
    QString ul = QStringLiteral("Ul_key");
    int inStatement = 0;
    for (qsizetype i = 0; i < letters.capitals.size(); ++i) {
        const QChar capital = letters.capitals[i];
        if (capital.unicode() < 0x80)
            continue;  // lower() has done these
        // Each pass wraps the expression once more, giving replace(replace(FIO_key, 'А', 'а'),
        // 'Б', 'б') after two letters. The lists capitals and smalls are read by the same index
        // and must stay parallel.
        const QString pair = QStringLiteral(", '%1', '%2')").arg(QString(capital), QString(letters.smalls[i]));
        fio = QStringLiteral("replace(") + fio + pair;
        ul = QStringLiteral("replace(") + ul + pair;
        // A statement is closed after 20 letters or at the last one: 45 letters make statements of
        // 20, 20 and 5.
        if (++inStatement == kPerStatement || i + 1 == letters.capitals.size()) {
            statements << QStringLiteral("UPDATE Phones SET FIO_key = %1, Ul_key = %2 WHERE id = NEW.id;").arg(fio, ul);
            fio = QStringLiteral("FIO_key");
            ul = QStringLiteral("Ul_key");
            inStatement = 0;
        }
    }
    return statements.join(u' ');
}

}  // namespace

// The conditions leave alone a write that brings its own keys. A change of letter case alone keeps
// the key equal, so the update trigger fires and folds to the same key again. The folding
// statements set only key columns, so they start neither this update trigger nor the history's,
// which both name the columns they watch.
QString keysTriggersSql()
{
    const QString fold = foldKeysStatements();
    return QStringLiteral(
               "CREATE TRIGGER PhonesKeysInsert AFTER INSERT ON Phones "
               "WHEN (NEW.FIO_key = '' AND ifnull(NEW.FIO, '') <> '') OR (NEW.Ul_key = '' AND ifnull(NEW.Ul, '') <> '') "
               "BEGIN %1 END;"
               "CREATE TRIGGER PhonesKeysUpdate AFTER UPDATE OF FIO, Ul ON Phones "
               "WHEN (NEW.FIO IS NOT OLD.FIO AND NEW.FIO_key IS OLD.FIO_key) "
               "OR (NEW.Ul IS NOT OLD.Ul AND NEW.Ul_key IS OLD.Ul_key) "
               "BEGIN %1 END;")
        .arg(fold);
}

QString dropKeysTriggersSql()
{
    return QStringLiteral("DROP TRIGGER IF EXISTS PhonesKeysInsert; DROP TRIGGER IF EXISTS PhonesKeysUpdate;");
}

QString dropCountTriggersSql()
{
    return QStringLiteral("DROP TRIGGER IF EXISTS PhonesCountInsert; DROP TRIGGER IF EXISTS PhonesCountDelete;");
}

// The three are the table and its two triggers. A file with only some of them does not count as
// keeping it, since a number followed by one trigger alone would drift.
bool keepsCount(SqliteConnection& connection)
{
    return connection.queryInt64(sqlText::countKeepers()) == 3;
}

void check(SqliteConnection& connection)
{
    const QString& path = connection.path();
    // Keyed by the name in small letters, because SQLite takes column names without regard to
    // case.
    QHash<QString, ColumnFound> found;
    {
        SqliteStatement info = connection.prepareOnce(sqlText::tableColumns());
        while (info.step()) {
            ColumnFound column;
            column.name = info.text(1);
            // "integer" therefore passes as INTEGER, but INT does not: the declared word must
            // match, not just its affinity.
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
        // A foreign column passes if it may be NULL or has a default: "Email TEXT" is accepted,
        // "Email TEXT NOT NULL" is refused.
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
    // Indexes are matched by name alone, with regard to case; their columns are not compared.
    for (const char* index : kIndexes) {
        if (!indexes.contains(QLatin1String(index)))
            throw Error(storeMessage::malformedTable(path, QStringLiteral("нет индекса %1").arg(QLatin1String(index))));
    }
}

}  // namespace tarvik::sqliteSchema
