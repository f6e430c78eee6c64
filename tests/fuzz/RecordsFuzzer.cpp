// Stores records whose every column holds what the input says (numbers out
// of range, fractions, texts and blobs in number columns, bytes that are not
// UTF-8, control characters, stale or odd key columns) and reads them
// through the directory table: First ... Next to the end and Last ... Prior
// to the start, in every order, without and with a filter. No read may fail,
// crash, skip a record or show one twice; the records must come in the order
// the store's own ORDER BY gives.
#include "directory/FieldDefinitions.h"
#include "directory/FilterCompiler.h"
#include "directory/Table.h"
#include "store/open/OpenStore.h"
#include "errors/Error.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteStore.h"
#include "store/TextFold.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace tarvik;

[[noreturn]] void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

// The store every input starts from: made once, copied for each input. In
// memory where the system has a place for it: the store syncs its writes.
const QString& emptyStore()
{
    // Being static, the folder lasts for the whole run and is removed when the process exits
    // normally.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/tarvik-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/tarvik-fuzz-XXXXXX"));
    static const QString path = [] {
        const QString made = folder.path() + QStringLiteral("/empty.sqlite");
        SqliteStore::create(made);
        // Leaving write-ahead logging puts the whole store into the one file, so copying that file
        // alone loses nothing.
        SqliteConnection(made, SQLITE_OPEN_READWRITE).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        return made;
    }();
    return path;
}

QString workStore()
{
    static const QString path = QFileInfo(emptyStore()).absolutePath() + QStringLiteral("/work.sqlite");
    // The empty suffix removes the store itself, because QFile::copy does not overwrite an
    // existing file. The side files go too, or SQLite could apply a journal left by the previous
    // input to the fresh copy.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    if (!QFile::copy(emptyStore(), path))
        fail("cannot copy the empty store");
    return path;
}

// The set is small so that texts often coincide or differ only in case. It mixes Cyrillic and
// Latin letters that look alike, and holds the star, the space and the quote, which matter in
// filter texts.
const char16_t* const kLetters[] = {u"А", u"а", u"Б", u"б", u"A", u"a", u"Ё", u"ё", u"*", u" ", u"'"};

QString smallText(FuzzedDataProvider& input, int longest)
{
    QString text;
    const int length = input.ConsumeIntegralInRange(0, longest);
    for (int i = 0; i < length; ++i)
        text += QString::fromUtf16(kLetters[input.ConsumeIntegralInRange<size_t>(0, std::size(kLetters) - 1)]);
    return text;
}

// One value to store, of any SQL type.
struct Value {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0.0;
    QByteArray bytes;

    // Indexes count from 1, as SQLite's parameters do. SQLITE_TRANSIENT makes SQLite copy the
    // bytes at once, so a temporary Value may be gone before the statement is stepped, as the keys
    // bound in fill() are. An empty QByteArray still gives a non-null pointer, so empty text is
    // stored as text and not as NULL.
    void bind(sqlite3_stmt* statement, int index) const
    {
        switch (type) {
        case SQLITE_INTEGER: sqlite3_bind_int64(statement, index, integer); return;
        case SQLITE_FLOAT: sqlite3_bind_double(statement, index, real); return;
        case SQLITE_TEXT: sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT); return;
        case SQLITE_BLOB: sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT); return;
        default: sqlite3_bind_null(statement, index); return;
        }
    }
};

Value textValue(QByteArray bytes)
{
    Value value;
    value.type = SQLITE_TEXT;
    value.bytes = std::move(bytes);
    return value;
}

// A value of the kind the input picks. `textual`: a text column (its plain
// case is a short text), else a number column (a small number).
Value anyValue(FuzzedDataProvider& input, bool textual)
{
    Value value;
    // Three of the ten picks give the plain case, so ordinary values stay common among the odd
    // ones. Once the input is used up, the provider returns the lower bound, 0, which means NULL.
    switch (input.ConsumeIntegralInRange(0, 9)) {
    case 0: return value;
    case 1:
    case 2:
    case 3:
        if (textual)
            return textValue(smallText(input, 4).toUtf8());
        value.type = SQLITE_INTEGER;
        // The range is the one anyFilter() draws its numbers from, so filters do find records, and
        // repeated values put ties into the orders.
        value.integer = input.ConsumeIntegralInRange(-3, 6);
        return value;
    case 4:
        value.type = SQLITE_INTEGER;
        value.integer = input.ConsumeIntegral<std::int64_t>();
        return value;
    case 5:
        value.type = SQLITE_FLOAT;
        value.real = input.ConsumeFloatingPoint<double>();
        return value;
    case 6: {
        const std::string bytes = input.ConsumeRandomLengthString(12);
        return textValue(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    case 7: {
        const std::string bytes = input.ConsumeRandomLengthString(12);
        value.type = SQLITE_BLOB;
        value.bytes = QByteArray(bytes.data(), qsizetype(bytes.size()));
        return value;
    }
    case 8: return textValue(QByteArray(input.ConsumeIntegralInRange(0, 2000), 'Z'));
    // The control character may be 0. It is stored as part of the text, since bind() passes the
    // length and does not rely on a terminator.
    default: return textValue((smallText(input, 2) + QChar(input.ConsumeIntegralInRange(0, 31))).toUtf8());
    }
}

// The key column of a text: mostly its fold, as the program stores it;
// sometimes whatever another program left there (never NULL: the column
// refuses it).
Value keyValue(FuzzedDataProvider& input, const Value& text)
{
    // One pick in four takes an unrelated value for the key. A NULL among those becomes empty
    // text, as the column would otherwise refuse the whole record.
    if (input.ConsumeIntegralInRange(0, 3) == 0) {
        Value odd = anyValue(input, true);
        return odd.type == SQLITE_NULL ? textValue("") : odd;
    }
    if (text.type == SQLITE_NULL)
        return textValue("");
    // Only bytes is read here: a number leaves it empty and so gets the key of an empty text,
    // while a blob's bytes are read as if they were UTF-8.
    return textValue(foldCase(QString::fromUtf8(text.bytes)).toUtf8());
}

void fill(const QString& path, FuzzedDataProvider& input)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The synchronous setting has to come before BEGIN, because SQLite does not change it inside a
    // transaction. One transaction for all the inserts spares a commit for each record.
    sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // With OR IGNORE, a record that breaks a NOT NULL or UNIQUE rule is left out and the rest
    // still go in. Nothing has to count the refused ones, because expectedView() reads what the
    // store really holds.
    sqlite3_prepare_v2(db,
                       "INSERT OR IGNORE INTO Phones(N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd, FIO_key, Ul_key) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                       -1, &insert, nullptr);
    // One flag for each of the first eight columns in the order of the INSERT: FIO, Ul, Comment
    // and Ndd are text, the others numbers.
    static const bool textual[] = {false, true, false, false, false, true, true, true};
    const int records = input.ConsumeIntegralInRange(0, 24);
    // Stopping when the input runs out avoids a tail of records made only of the provider's lower
    // bounds.
    for (int r = 0; r < records && input.remaining_bytes() > 0; ++r) {
        Value values[8];
        for (int column = 0; column < 8; ++column) {
            values[column] = anyValue(input, textual[column]);
            values[column].bind(insert, column + 1);
        }
        // values[1] is FIO and values[5] is Ul; parameters 9 and 10 are their key columns.
        keyValue(input, values[1]).bind(insert, 9);
        keyValue(input, values[5]).bind(insert, 10);
        sqlite3_step(insert);
        // A statement must be reset before it can be bound again. The reset keeps the old
        // bindings, so they are cleared separately.
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    // Many plain records, sometimes: a filter matching hundreds or thousands
    // of records is read by other plans than one matching a few.
    const int filler = std::array{0, 0, 0, 300, 1100}[input.ConsumeIntegralInRange(0, 4)];
    sqlite3_stmt* plain = nullptr;
    // Numbers from 100000 up stay clear of the small ones made above. For ?1 = 12 the record has N
    // 100012, NT 5 and Ndo 2. With only seven values of NT and a single FIO and Ul, long runs of
    // equal keys arise, and filters such as NT='5' or FIO='ББ' match many records.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Phones(N, FIO, NT, Ndo, Nko, Ul, FIO_key, Ul_key) "
                       "VALUES(100000 + ?1, 'ББ', ?1 % 7, ?1 % 5, NULL, 'А', 'бб', 'а')",
                       -1, &plain, nullptr);
    for (int i = 0; i < filler; ++i) {
        sqlite3_bind_int(plain, 1, i);
        sqlite3_step(plain);
        sqlite3_reset(plain);
    }
    // Both statements are finalized before sqlite3_close, which refuses to close a connection that
    // still has open ones.
    sqlite3_finalize(plain);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

const std::vector<Field>& fields()
{
    // The lookup in anyFilter() returns pointers into this vector, so it is built once and never
    // changed.
    static const std::vector<Field> all = directoryFields();
    return all;
}

// A filter text on one or two fields with constants like the stored ones;
// none when the input asks for no filter or the text does not compile.
std::optional<std::pair<QString, Condition>> anyFilter(FuzzedDataProvider& input)
{
    static const char* const names[] = {"N", "FIO", "NT", "Ndo", "Nko", "Ul"};
    static const FilterCompiler compiler(
        [](const QString& name) -> const Field* {
            for (const Field& f : fields()) {
                if (f.FieldName.compare(name, Qt::CaseInsensitive) == 0)
                    return &f;
            }
            return nullptr;
        },
        QStringLiteral("Table1"));
    const int terms = input.ConsumeIntegralInRange(0, 3);
    if (terms == 0)
        return std::nullopt;
    QStringList parts;
    // Up to three terms are joined, and a field may come up twice. N='1' and N='2' together match
    // nothing, which is how empty views are tried too.
    for (int i = 0; i < terms; ++i) {
        const QString name = QLatin1String(names[input.ConsumeIntegralInRange(0, 5)]);
        const bool text = name == u"FIO" || name == u"Ul";
        // A quote inside the constant is doubled so that it does not end the string. The text А'
        // followed by a star on FIO becomes FIO='А''*'.
        QString constant = text ? smallText(input, 2).replace(u'\'', QStringLiteral("''"))
                                : QString::number(input.ConsumeIntegralInRange(-3, 6));
        if (text && input.ConsumeBool())
            constant += u'*';
        parts << QStringLiteral("%1='%2'").arg(name, constant);
    }
    const QString text = parts.join(QStringLiteral(" and "));
    try {
        std::optional<Condition> condition = compiler.compile(text);
        if (!condition)
            return std::nullopt;
        return std::pair{text, *condition};
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The ids of the view as one query gives them: the filter tested by its
// SQL, the order by its keys.
std::vector<std::int64_t> expectedView(const QString& path, Order order, const Condition* filter)
{
    SqliteConnection connection(path, SQLITE_OPEN_READONLY);
    // SQLite looks up function names while preparing, so the functions must be registered before
    // the statement that may use them.
    sqlText::registerFunctions(connection.handle());
    // Without a filter the test is the constant 1, true for every record, with nothing to bind.
    const SqlQuery test = filter ? sqlText::condition(*filter) : SqlQuery{QStringLiteral("1"), {}};
    // Both parts go into one arg() call, which replaces the markers in a single pass, so a percent
    // sign within the condition's SQL is left alone.
    SqliteStatement statement = connection.prepareOnce(QStringLiteral("SELECT id FROM Phones WHERE %1 ORDER BY %2")
                                                           .arg(test.sql, sqlText::orderKeys(order).join(u',')));
    statement.bindAll(test.params);
    std::vector<std::int64_t> ids;
    while (statement.step())
        ids.push_back(statement.int64(0));
    return ids;
}

QString listed(const std::vector<std::int64_t>& ids)
{
    QStringList shown;
    for (std::int64_t id : ids)
        shown << QString::number(id);
    return shown.join(u' ');
}

void compare(const char* walk, const QString& where, const std::vector<std::int64_t>& got,
             const std::vector<std::int64_t>& expected)
{
    if (got != expected)
        fail(walk, QStringLiteral("%1\ngot:      %2\nexpected: %3").arg(where, listed(got), listed(expected)));
}

std::int64_t currentId(const Table& table)
{
    const Record* record = table.CurrentRecord();
    if (!record)
        fail("no current record on a view that is not at its end");
    return record->id;
}

void walkEveryWay(Table& table, const QString& path, Order order, const std::optional<std::pair<QString, Condition>>& filter)
{
    // The reference comes through a separate connection straight from the file, so it does not
    // depend on how the table reads its rows.
    const std::vector<std::int64_t> expected = expectedView(path, order, filter ? &filter->second : nullptr);
    const QString where = QStringLiteral("order %1, filter %2").arg(table.IndexFieldNames(), filter ? filter->first : QStringLiteral("none"));

    std::vector<std::int64_t> forward;
    table.First();
    while (!table.Eof()) {
        forward.push_back(currentId(table));
        // A walk that keeps repeating records would never reach the end. One id too many is enough
        // to stop, and compare() then reports the difference.
        if (forward.size() > expected.size())
            break;
        table.Next();
    }
    compare("First ... Next is not the view", where, forward, expected);

    std::vector<std::int64_t> backward;
    table.Last();
    // An empty view has no current record, and currentId() would abort on it.
    if (!table.IsEmpty()) {
        for (;;) {
            backward.insert(backward.begin(), currentId(table));
            if (backward.size() > expected.size())
                break;
            table.Prior();
            // The table has no test for the start here, so the walk ends when Prior leaves the
            // same record current. For the view 4 7 9 it collects 9, then 7, then 4, and the next
            // Prior stays on 4. Inserting at the front keeps the ids in view order.
            if (currentId(table) == backward.front())
                break;
        }
    }
    compare("Last ... Prior is not the view", where, backward, expected);

    std::vector<std::int64_t> walked;
    table.ForEachRecord([&](const Record& record) { walked.push_back(record.id); });
    compare("ForEachRecord is not the view", where, walked, expected);

    table.First();
    for (int step = 0; step < 3 && !table.Eof(); ++step) {
        const double position = table.ApproximatePosition();
        // Written as a negated range so that a NaN, which fails both comparisons, is reported as
        // well.
        if (!(position >= 0.0 && position <= 1.0))
            fail("a scroll bar's position is outside 0 to 1", where);
        // A third of the view is 0 for one or two records, so the step is at least 1 and always
        // moves on; 1100 records give steps of 366.
        table.MoveBy(std::max<int>(1, int(expected.size()) / 3));
    }

    for (double fraction : {0.25, 0.5, 0.75}) {
        table.MoveToApproximatePosition(fraction);
        // The position is approximate, so only membership in the view is required, not a
        // particular record.
        if (!table.IsEmpty() && std::find(expected.begin(), expected.end(), currentId(table)) == expected.end())
            fail("a moved scroll bar reached a record outside the view", where);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString path = workStore();
    fill(path, input);
    const int windowRows = input.ConsumeIntegralInRange(1, 20);
    const std::optional<std::pair<QString, Condition>> filter = anyFilter(input);
    try {
        Table table(openStore);
        table.SetDatabasePath(path);
        table.SetWindowSize(windowRows);
        table.Open();
        // Each pair states one order twice: the field names go to the table, and the Order value
        // picks the sort keys for the expected ids.
        const std::pair<const char*, Order> orders[] = {
            {"N", Order::Primary}, {"FIO", Order::Name}, {"NT", Order::Phone}, {"Ul;Ndo;Nko", Order::Address}};
        for (const auto& [fieldNames, order] : orders) {
            table.SetIndexFieldNames(QLatin1String(fieldNames));
            // From the second order on, the filter of the previous pass is still active and must
            // be switched off before the unfiltered walk.
            table.SetFiltered(false);
            walkEveryWay(table, path, order, std::nullopt);
            if (filter) {
                table.SetFilter(filter->first);
                table.SetFiltered(true);
                walkEveryWay(table, path, order, filter);
            }
        }
    } catch (const Error& error) {
        fail("the table failed on stored values", error.message());
    }
    return 0;
}
