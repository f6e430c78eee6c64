// The fixed statements of the SQLite store: writes, single-value reads,
// transactions, connection settings and what the checks read (the built
// ones are in SqlText.cpp).
#include "store/sqlite/SqlText.h"

namespace tarvik::sqlText {

QString remove()
{
    return QStringLiteral("DELETE FROM Phones WHERE id = ?");
}

QString readById()
{
    return QStringLiteral("SELECT %1 FROM Phones WHERE id = ?").arg(recordColumns());
}

QString storedFields()
{
    return QStringLiteral("SELECT N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones WHERE id = ?");
}

QString idSatisfies(const QString& condition)
{
    return QStringLiteral("SELECT 1 FROM Phones WHERE id = ? AND %1").arg(condition);
}

QString count()
{
    return QStringLiteral("SELECT count(*) FROM Phones");
}

QString keptCount()
{
    return QStringLiteral("SELECT n FROM PhonesCount");
}

QString keptCountRows()
{
    return QStringLiteral("SELECT count(*) FROM PhonesCount");
}

QString raiseKeptCount()
{
    return QStringLiteral("UPDATE PhonesCount SET n = n + ?");
}

QString isEmpty()
{
    return QStringLiteral("SELECT count(*) = 0 FROM (SELECT 1 FROM Phones LIMIT 1)");
}

QString minId()
{
    return QStringLiteral("SELECT min(id) FROM Phones");
}

QString maxId()
{
    return QStringLiteral("SELECT max(id) FROM Phones");
}

QString dataVersion()
{
    return QStringLiteral("PRAGMA data_version");
}

QString beginWrite()
{
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString beginRead()
{
    return QStringLiteral("BEGIN DEFERRED; SELECT count(*) FROM sqlite_schema");
}

QString commit()
{
    return QStringLiteral("COMMIT");
}

QString rollback()
{
    return QStringLiteral("ROLLBACK");
}

// Reads go through a page cache of 32 MB (2 MB during a walk over the whole
// view) and never through a memory map: mapped pages count towards the
// process's resident memory, so a walk over a big store would keep growing
// it; the cache keeps it bounded.
QString storeSettings()
{
    return browsingCache() +
           QStringLiteral("; PRAGMA synchronous = FULL; PRAGMA mmap_size = 0; PRAGMA temp_store = MEMORY");
}

QString browsingCache()
{
    return QStringLiteral("PRAGMA cache_size = -32768");
}

// Enough for the indexes' upper levels: a walk reads each page once.
QString walkingCache()
{
    return QStringLiteral("PRAGMA cache_size = -2048");
}

QString bulkLoadSettings()
{
    return QStringLiteral("PRAGMA synchronous = FULL; PRAGMA cache_size = -262144; "
                          "PRAGMA temp_store = MEMORY; PRAGMA threads = 2");
}

QString currentJournalMode()
{
    return QStringLiteral("PRAGMA journal_mode");
}

QString journalMode(const QString& mode)
{
    return QStringLiteral("PRAGMA journal_mode = %1").arg(mode);
}

QString optimize()
{
    return QStringLiteral("PRAGMA optimize");
}

// Sampled statistics tell the planner all it needs at a fraction of the cost
// of a full pass over every index.
QString analyze()
{
    return QStringLiteral("PRAGMA analysis_limit = 2000; ANALYZE");
}

QString busyTimeout(int milliseconds)
{
    return QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds);
}

QString tableColumns()
{
    return QStringLiteral("PRAGMA table_info(Phones)");
}

QString indexNames()
{
    return QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'Phones'");
}

QString uniqueNumberIndexes()
{
    return QStringLiteral(
        "SELECT count(*) FROM pragma_index_list('Phones') AS il "
        "WHERE il.\"unique\" = 1 AND (SELECT count(*) FROM pragma_index_info(il.name)) = 1 "
        "AND (SELECT name FROM pragma_index_info(il.name)) = 'N'");
}

QString keysKeepers()
{
    return QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'Phones' "
                          "AND name IN ('PhonesKeysInsert', 'PhonesKeysUpdate')");
}

QString countKeepers()
{
    return QStringLiteral(
        "SELECT count(*) FROM sqlite_schema WHERE (type = 'table' AND name = 'PhonesCount') OR "
        "(type = 'trigger' AND tbl_name = 'Phones' AND name IN ('PhonesCountInsert', 'PhonesCountDelete'))");
}

QString integrityCheck()
{
    return QStringLiteral("PRAGMA integrity_check(20)");
}

QString schemaSize()
{
    return QStringLiteral("SELECT count(*) FROM sqlite_schema");
}

QString indexDefinition()
{
    return QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1");
}

QString triggerDefinition()
{
    return QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = ?1");
}

QString hasCountTable()
{
    return QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'PhonesCount'");
}

QString dropCountTable()
{
    return QStringLiteral("DROP TABLE IF EXISTS PhonesCount;");
}

QString readableColumnCount()
{
    return QStringLiteral("SELECT count(*) FROM pragma_table_info('Phones') "
                          "WHERE name IN ('id','N','NT','Ndo','Nko','FIO','Ul','Ndd','FIO_key','Ul_key')");
}

QString countWhere(const QString& condition)
{
    return QStringLiteral("SELECT count(*) FROM Phones WHERE %1").arg(condition);
}

QString storedValues()
{
    return QStringLiteral("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones ORDER BY id");
}

QString updateColumn(const QString& column)
{
    return QStringLiteral("UPDATE Phones SET %1 = ?1 WHERE id = ?2").arg(column);
}

QString textsAndKeys()
{
    return QStringLiteral("SELECT id, FIO, FIO_key, Ul, Ul_key FROM Phones ORDER BY id");
}

QString updateKeys()
{
    return QStringLiteral("UPDATE Phones SET FIO_key = ?1, Ul_key = ?2 WHERE id = ?3");
}

}  // namespace tarvik::sqlText
