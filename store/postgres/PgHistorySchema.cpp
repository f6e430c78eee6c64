// The history table of a server store and the trigger function that fills it.
#include "store/postgres/PgHistorySchema.h"

#include "store/postgres/PgConnection.h"

namespace tarvik::pgHistory {
namespace {

// These spellings become the JSON names, and their lower-case forms the column names. A change to
// the list or its order alters the function's text, so check() then finds the triggers of existing
// stores different until a repair.
constexpr const char* kFields[] = {"N", "FIO", "NT", "Ndo", "Nko", "Ul", "Comment", "Ndd"};

// json_build_object keeps the fields in storage order, as the file does.
QString valuesJson(const char* row)
{
    QStringList pairs;
    // For the row NEW, the field FIO gives the pair 'FIO', NEW.fio. A NULL column stays in the
    // object as a JSON null.
    for (const char* field : kFields)
        pairs << QStringLiteral("'%1', %2.%3").arg(QLatin1String(field), QLatin1String(row), QString::fromLatin1(field).toLower());
    return QStringLiteral("json_build_object(") + pairs.join(QStringLiteral(", ")) + QStringLiteral(")::text");
}

QString fieldsOf(const char* row)
{
    // The id leads the list, so an update that changes just the id is recorded too, although the
    // JSON does not hold it.
    QStringList fields = {QStringLiteral("%1.id").arg(QLatin1String(row))};
    for (const char* field : kFields)
        fields << QStringLiteral("%1.%2").arg(QLatin1String(row), QString::fromLatin1(field).toLower());
    return u'(' + fields.join(QStringLiteral(", ")) + u')';
}

// The function's body, compared by `check` with the one the table has.
QString functionSource()
{
    // The row comparison uses IS DISTINCT FROM because <> yields NULL when a NULL is involved, and
    // a comment going from NULL to a text could then be missed. An update that leaves the listed
    // fields alone, such as one of the key columns, writes no row. TRUNCATE has no OLD or NEW, so
    // it stores its name alone. The result of an AFTER trigger is ignored, hence RETURN NULL.
    return QStringLiteral(
               " BEGIN "
               "IF TG_OP = 'INSERT' THEN "
               "INSERT INTO Phones_history(op, record, after) VALUES ('insert', NEW.id, %1); "
               "ELSIF TG_OP = 'UPDATE' THEN "
               "IF %2 IS DISTINCT FROM %3 THEN "
               "INSERT INTO Phones_history(op, record, before, after) VALUES ('update', NEW.id, %4, %1); END IF; "
               "ELSIF TG_OP = 'DELETE' THEN "
               "INSERT INTO Phones_history(op, record, before) VALUES ('delete', OLD.id, %4); "
               "ELSE INSERT INTO Phones_history(op) VALUES ('truncate'); END IF; "
               "RETURN NULL; END ")
        .arg(valuesJson("NEW"), fieldsOf("OLD"), fieldsOf("NEW"), valuesJson("OLD"));
}

// May be run again over an existing history: it replaces the function and both triggers and leaves
// the table's rows alone.
QString triggersSql()
{
    // SECURITY DEFINER lets a role without rights on the history table write through the function.
    // The search path is fixed at creation, so the unqualified table name does not depend on the
    // writer's session. The $$ quoting spares doubling the quotes in the body, which must not
    // contain $$ itself.
    return QStringLiteral("CREATE OR REPLACE FUNCTION phones_historied() RETURNS trigger LANGUAGE plpgsql "
                          "SECURITY DEFINER SET search_path FROM CURRENT AS $$") +
           functionSource() +
           QStringLiteral("$$;"
                          "DROP TRIGGER IF EXISTS phones_history ON Phones;"
                          "DROP TRIGGER IF EXISTS phones_history_truncate ON Phones;"
                          "CREATE TRIGGER phones_history AFTER INSERT OR UPDATE OR DELETE ON Phones "
                          "FOR EACH ROW EXECUTE FUNCTION phones_historied();"
                          "CREATE TRIGGER phones_history_truncate AFTER TRUNCATE ON Phones "
                          "FOR EACH STATEMENT EXECUTE FUNCTION phones_historied();");
}

// Gives two answers: whether the table exists, and whether both triggers are enabled and run
// exactly this source with the owner's rights. One disabled trigger makes the count 1 and the
// second answer false. to_regclass() gives NULL for a missing table instead of raising.
QString inPlaceSql()
{
    return QStringLiteral(
        "SELECT to_regclass('phones_history') IS NOT NULL, "
        "(SELECT count(*) FROM pg_trigger t JOIN pg_proc p ON p.oid = t.tgfoid "
        "WHERE t.tgrelid = to_regclass('phones') AND t.tgname IN ('phones_history', 'phones_history_truncate') "
        "AND NOT t.tgisinternal AND t.tgenabled <> 'D' AND p.prosrc = $1 AND p.prosecdef) = 2");
}

}  // namespace

// The time and the author are the columns' defaults, taken in the writing
// transaction: session_user is the role that logged in, even inside the
// function that runs with its owner's rights. A desk gets no right on the
// table but SELECT (README); rows come only through the function.
QString createSql()
{
    // Plain CREATE TABLE fails when the table exists, so check() comes here only without one.
    // now() is the start of the transaction, so changes made in one transaction share a time and
    // only the change number orders them. The first index suits the search for a record's later
    // changes, the second the limits by time.
    return QStringLiteral(
               "CREATE TABLE Phones_history(change bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
               "at timestamptz NOT NULL DEFAULT now(), op text NOT NULL, record bigint, "
               "who text NOT NULL DEFAULT session_user, "
               "desk text NOT NULL DEFAULT current_setting('application_name'), before text, after text);"
               "CREATE INDEX phones_history_record ON Phones_history(record, change);"
               "CREATE INDEX phones_history_at ON Phones_history(at);"
               "REVOKE ALL ON Phones_history FROM PUBLIC;") +
           triggersSql();
}

// Asks less than inPlaceSql(): a row trigger that is disabled or has another body still counts as
// present.
QString presentSql()
{
    return QStringLiteral("SELECT to_regclass('phones_history') IS NOT NULL "
                          "AND EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass('phones') "
                          "AND tgname = 'phones_history')");
}

// Switches the row trigger only; the one for TRUNCATE stays as it is. The switch belongs to the
// surrounding transaction and is undone with it.
QString triggerEnabledSql(bool enabled)
{
    return enabled ? QStringLiteral("ALTER TABLE phones ENABLE TRIGGER phones_history")
                   : QStringLiteral("ALTER TABLE phones DISABLE TRIGGER phones_history");
}

// Writes one row for a whole load, with record and before left NULL. The casts are needed because
// json_build_object() accepts any type and the server could not infer one for the parameters.
void recordLoad(PgConnection& connection, const QString& source, std::int64_t count)
{
    connection.run(QStringLiteral("INSERT INTO Phones_history(op, after) "
                                  "VALUES ('load', json_build_object('source', $1::text, 'count', $2::bigint)::text)"),
                   {source, qint64(count)});
}

QStringList check(PgConnection& connection, bool repair)
{
    const PgResult found = connection.run(inPlaceSql(), {functionSource()});
    const bool table = found.text(0, 0) == u"t";
    // The second answer matters only with a table in place. The table alone leads to the message
    // about the triggers.
    if (table && found.text(0, 1) == u"t")
        return {QStringLiteral("история изменений: ведётся")};
    QStringList lines = {table ? QStringLiteral("история изменений: триггеры истории отсутствуют или устроены иначе")
                               : QStringLiteral("история изменений: не ведётся")};
    if (!repair)
        return lines;
    // An existing table keeps its rows and gets new triggers, while a missing one is created along
    // with them. Both texts hold several statements, which exec() can send and a prepared
    // statement cannot.
    connection.exec(table ? triggersSql() : createSql());
    lines << QStringLiteral("  история изменений заведена");
    return lines;
}

}  // namespace tarvik::pgHistory
