// The fixed statements of the server store: transactions, session settings,
// loading and what the checks read (the built ones are in PgSql.cpp).
#include "store/postgres/PgSql.h"

namespace tarvik::pgSql {

QString begin()
{
    return QStringLiteral("BEGIN");
}

QString beginSnapshot()
{
    // The snapshot is taken by the first statement, so one is run at once.
    return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SELECT 1");
}

QString commit()
{
    return QStringLiteral("COMMIT");
}

QString rollback()
{
    return QStringLiteral("ROLLBACK");
}

// A desk reads a page at a time, for which starting parallel workers costs
// more than any page, and so does compiling a statement (JIT), which the
// server would do at each run of a statement planned once: not knowing the
// page's size, it costs such a plan as reading a tenth of the table. A
// statement is planned for its values unless the store says otherwise.
QString sessionSetup(bool standby)
{
    const QString limits = QStringLiteral(
        "SET statement_timeout = '30s'; SET lock_timeout = '5s'; "
        "SET plan_cache_mode = force_custom_plan; SET max_parallel_workers_per_gather = 0; SET jit = off");
    return standby ? limits : limits + QStringLiteral("; LISTEN tarvik_phones");
}

QString planning(bool once)
{
    return once ? QStringLiteral("SET plan_cache_mode = force_generic_plan")
                : QStringLiteral("SET plan_cache_mode = force_custom_plan");
}

QString noStatementTimeout()
{
    return QStringLiteral("SET statement_timeout = 0");
}

QString tableExists()
{
    return QStringLiteral("SELECT to_regclass('phones') IS NOT NULL");
}

QString isEmpty()
{
    return QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM phones)");
}

QString copyIn()
{
    return QStringLiteral("COPY phones(n, fio, nt, ndo, nko, ul, comment, ndd, fio_key, ul_key) FROM STDIN");
}

QString analyze()
{
    return QStringLiteral("ANALYZE phones");
}

QString countWiderThan(const QString& column)
{
    return QStringLiteral("SELECT count(*) FROM phones WHERE char_length(%1) > $1").arg(column);
}

QString textsAndKeysAfter()
{
    return QStringLiteral(
        "SELECT id, fio, fio_key, ul, ul_key, comment, ndd FROM phones WHERE id > $1 ORDER BY id LIMIT $2");
}

QString updateText(const QString& column)
{
    return QStringLiteral("UPDATE phones SET %1 = $1 WHERE id = $2").arg(column);
}

QString countRows()
{
    return QStringLiteral("SELECT count(*) FROM phones");
}

QString setKeptCount()
{
    return QStringLiteral("UPDATE phones_count SET n = $1");
}

QString updateKeys()
{
    return QStringLiteral("UPDATE phones SET fio_key = $1, ul_key = $2 WHERE id = $3");
}

}  // namespace tarvik::pgSql
