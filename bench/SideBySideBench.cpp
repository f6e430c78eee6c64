// Side by side: each data operation of the directory table beside the
// cheapest plain SQLite statements that return the same rows (forcing the
// order's index where SQLite would sort), on the same file, in the same
// process and run. The sides take turns step by step, each going first in
// turn, and the ratio is taken round by round, so the load of other programs
// on the machine falls on both sides alike. Prints a table per store size:
// program, raw and ratio as medians over the rounds, then the fastest round
// of each side and their ratio.
//
// With --shell, the program's side is measured from outside, as a script or
// a clerk meets it: each round runs `phonesdb shell` on a script of the
// operation's steps and on the script's set-up alone, and takes the
// difference per step, so the shell's start and opening are left out. The
// raw side is measured the same way, as a small program on libsqlite3 would
// be: this program started again for the raw steps alone (--raw-steps) and
// for their set-up alone, writing its rows to a file as the shell writes its
// answers, so both sides begin with a cold cache. The shell's own cost
// per command (read, dispatch, answer) is measured with a command that asks
// the table almost nothing.
// Usage: bench_side [--shell] [part of an operation's name, to run only those]
#include "bench/BenchStores.h"
#include "bench/RawStore.h"
#include "bench/SideBySide.h"
#include "directory/Table.h"
#include "store/open/OpenStore.h"
#include "store/TextFold.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>

namespace tarvik::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Which sides of the operations a process measures: a child process that
// runs the raw steps alone opens no table.
struct Sides {
    bool program = true;
};

const QString kShellWindow = QStringLiteral("window\t20\nopen\n");

// A filter switched on in an order and its first window; the raw side walks
// the order's index testing the same condition until a window is full.
Operation filterSwitch(Sides sides, const char* name, const QString& path, const QString& order,
                       const QString& field, const QStringList& prefixes, const char* rawSql, bool thumb = false)
{
    auto table = sides.program ? std::shared_ptr<Table>(openTable(path, order)) : nullptr;
    auto raw = std::make_shared<RawStore>(path);
    // Filtered from the set-up on, as above: each step sets a new text.
    const QString setup = kShellWindow + (order.isEmpty() ? QString() : QStringLiteral("order\t%1\n").arg(order)) +
                          QStringLiteral("filtered\ton\n");
    const auto shellStep = [field, prefixes](int i) {
        return QStringLiteral("filter\t%1='%2*'\nrows\n").arg(field, prefixes[i % prefixes.size()]);
    };
    return {name, 20, table ? filterStep(table, field, prefixes, thumb) : Step{},
            [raw, prefixes, rawSql](int i) {
                const QString prefix = prefixes[i % prefixes.size()];
                return raw->rows(rawSql, {qint64(prefix.size()), prefix, kGridRows});
            },
            setup, shellStep, 200};
}

// A lookup positioning the window around the record found, the found one
// on the centre row: the raw side reads it with those after it, then those
// before it.
Operation lookup(Sides sides, const char* name, const QString& path, const QString& order, const QString& field,
                 std::vector<QVariant> values, LocateOptions options, const char* afterSql, const char* beforeSql)
{
    auto table = sides.program ? std::shared_ptr<Table>(openTable(path, order)) : nullptr;
    auto raw = std::make_shared<RawStore>(path);
    const QString shellOptions = QStringList{options.caseInsensitive ? QStringLiteral("ci") : QString(),
                                             options.partialKey ? QStringLiteral("pk") : QString()}
                                     .join(u',');
    const auto shellStep = [field, values, shellOptions](int i) {
        const QVariant& value = values[std::size_t(i) % values.size()];
        const bool integer = value.typeId() != QMetaType::QString;
        return QStringLiteral("%1\t%2\t%3\t%4\nrows\n")
            .arg(integer ? QStringLiteral("locateint") : QStringLiteral("locate"), field, value.toString(),
                 shellOptions == u"," ? QString() : shellOptions);
    };
    return {name, 50, table ? locateStep(table, field, values, options) : Step{},
            rawLookupStep(raw, values, afterSql, beforeSql),
            kShellWindow + QStringLiteral("order\t%1\n").arg(order), shellStep, 200};
}

std::vector<QVariant> spreadPhones(const QString& path, int size)
{
    RawStore raw(path);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(1, size);
    std::vector<QVariant> phones;
    for (int k = 0; k < 64; ++k) {
        // The sample numbers N run from 1 to the size.
        const char* sql = "SELECT NT FROM Phones WHERE N = ? AND NT IS NOT NULL";
        const std::vector<std::int64_t> nt = raw.rows(sql, {pick(random)});
        if (!nt.empty())
            phones.emplace_back(qint64(nt.front()));
    }
    return phones;
}

std::vector<Operation> operations(const QString& path, int size, Sides sides)
{
    std::vector<Operation> ops;

    ops.push_back({"open, first window (number order)", 5,
                   [path](int) { return windowIds(*openTable(path)); },
                   [path](int) {
                       RawStore raw(path);
                       return raw.rows("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY "
                                       "iPrimary ORDER BY ifnull(N,-4294967296), id LIMIT 20");
                   }});

    ops.push_back({"open, first window (name order)", 5,
                   [path](int) {
                       // Ordered before it opens, so that it opens at the first name.
                       Table table(openStore);
                       table.SetDatabasePath(path);
                       table.SetWindowSize(kGridRows);
                       table.SetIndexFieldNames(QStringLiteral("FIO"));
                       table.Open();
                       return windowIds(table);
                   },
                   [path](int) {
                       RawStore raw(path);
                       return raw.rows("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY "
                                       "iName ORDER BY FIO_key, id LIMIT 20");
                   },
                   // One opening to a process: the set-up starts the shell alone.
                   QString(), [](int) { return QStringLiteral("window\t20\norder\tFIO\nopen\nrows\n"); }, 1});

    ops.push_back({"open, first RecordCount", 3,
                   [path](int) {
                       auto table = openTable(path);
                       return std::vector<std::int64_t>{table->RecordCount()};
                   },
                   [path](int) {
                       // The count the file keeps; count(*) over an index
                       // where it keeps none (a store of an older build).
                       RawStore raw(path);
                       std::vector<std::int64_t> kept = raw.rows(
                           "SELECT (SELECT count(*) FROM sqlite_schema WHERE name = 'PhonesCount')");
                       return raw.rows(kept.front() ? "SELECT n FROM PhonesCount" : "SELECT count(*) FROM Phones");
                   }});

    {
        auto table = sides.program ? std::shared_ptr<Table>(openTable(path)) : nullptr;
        auto raw = std::make_shared<RawStore>(path);
        ops.push_back({"Next, 1000 steps of a long walk", 5,
                       [table](int) {
                           for (int k = 0; k < 1000; ++k) {
                               table->Next();
                               if (table->Eof())
                                   table->First();
                           }
                           return std::vector<std::int64_t>{};
                       },
                       [raw](int) {
                           for (int k = 0; k < 1000; ++k) {
                               raw->nextOf("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones "
                                           "INDEXED BY iPrimary ORDER BY ifnull(N,-4294967296), id");
                           }
                           return std::vector<std::int64_t>{};
                       },
                       kShellWindow, [](int) { return QStringLiteral("next\n").repeated(1000); }, 40});
    }

    {
        // The shell's own work on a command: a line read, the command found,
        // an answer written, with nothing asked of the store. Beside one raw
        // Next, of which it should cost at most a third.
        auto raw = std::make_shared<RawStore>(path);
        ops.push_back({"shell command alone, 1000 (raw: Next)", 5, nullptr,
                       [raw](int) {
                           for (int k = 0; k < 1000; ++k) {
                               raw->nextOf("SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones "
                                           "INDEXED BY iPrimary ORDER BY ifnull(N,-4294967296), id");
                           }
                           return std::vector<std::int64_t>{};
                       },
                       kShellWindow, [](int) { return QStringLiteral("eof\n").repeated(1000); }, 200});
    }

    ops.push_back(filterSwitch(
        sides, "street-prefix filter, first window, number order", path, QString(), QStringLiteral("Ul"), kStreets,
        "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iPrimary "
        "WHERE substr(Ul,1,?) = ? ORDER BY ifnull(N,-4294967296), id LIMIT ?"));
    ops.push_back(filterSwitch(
        sides, "small-street prefix filter, first window, number order", path, QString(), QStringLiteral("Ul"),
        kSmallStreets,
        "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iPrimary "
        "WHERE substr(Ul,1,?) = ? ORDER BY ifnull(N,-4294967296), id LIMIT ?"));
    ops.push_back(filterSwitch(
        sides, "small-street prefix filter, window and thumb, number order", path, QString(), QStringLiteral("Ul"),
        kSmallStreets,
        "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iPrimary "
        "WHERE substr(Ul,1,?) = ? ORDER BY ifnull(N,-4294967296), id LIMIT ?",
        true));
    ops.back().shellStep = {};  // the shell shows no scroll bar
    ops.push_back(filterSwitch(
        sides, "name-prefix filter, first window, phone order", path, QStringLiteral("NT"), QStringLiteral("FIO"),
        kTwoLetters,
        "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iPhone "
        "WHERE substr(FIO,1,?) = ? ORDER BY ifnull(NT,-4294967296), id LIMIT ?"));

    {
        // The first record in number order is changed and changed back, a
        // step each: a store made for benchmarks ends each round as it was.
        auto raw = std::make_shared<RawStore>(path, RawStore::Access::Write);
        const char* first = "SELECT id, Comment FROM Phones INDEXED BY iPrimary ORDER BY ifnull(N,-4294967296), id "
                            "LIMIT 1";
        const std::int64_t id = raw->rows(first).front();
        const QVariant stored = raw->value(first, 1);
        const auto comment = [stored](int i) { return i % 2 == 0 ? QVariant(QStringLiteral("проверка")) : stored; };
        auto table = sides.program ? std::shared_ptr<Table>(openTable(path)) : nullptr;
        ops.push_back({"durable edit and post, first record", 20,
                       [table, comment](int i) {
                           // Opened at it, the table stays there: no order key changes.
                           table->Edit();
                           table->SetFieldValues(QStringLiteral("Comment"), comment(i));
                           table->Post();
                           return std::vector<std::int64_t>{};
                       },
                       [raw, comment, id](int i) {
                           raw->change("UPDATE Phones SET Comment = ? WHERE id = ?", {comment(i), qint64(id)});
                           return std::vector<std::int64_t>{};
                       },
                       kShellWindow,
                       [comment](int i) {
                           return QStringLiteral("edit\nset\tComment\t%1\npost\n").arg(comment(i).toString());
                       },
                       200});
    }

    std::vector<QVariant> names(kNamePrefixes.begin(), kNamePrefixes.end());
    ops.push_back(lookup(sides, "name-prefix lookup, name order", path, QStringLiteral("FIO"), QStringLiteral("FIO"), names,
                         {true, true},
                         "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iName "
                         "WHERE FIO_key >= ? ORDER BY FIO_key, id LIMIT ?",
                         "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iName "
                         "WHERE FIO_key < ? ORDER BY FIO_key DESC, id DESC LIMIT ?"));
    ops.push_back(lookup(sides, "phone lookup, phone order", path, QStringLiteral("NT"), QStringLiteral("NT"),
                         spreadPhones(path, size), {},
                         "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iPhone "
                         "WHERE ifnull(NT,-4294967296) >= ? ORDER BY ifnull(NT,-4294967296), id LIMIT ?",
                         "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iPhone "
                         "WHERE ifnull(NT,-4294967296) < ? ORDER BY ifnull(NT,-4294967296) DESC, id DESC LIMIT ?"));
    std::vector<QVariant> streets(kStreets.begin(), kStreets.end());
    ops.push_back(lookup(sides, "street-prefix lookup, address order", path, QStringLiteral("Ul;Ndo;Nko"),
                         QStringLiteral("Ul"), streets, {true, true},
                         "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iAddr "
                         "WHERE Ul_key >= ? ORDER BY Ul_key, ifnull(Ndo,-4294967296), ifnull(Nko,-4294967296), id "
                         "LIMIT ?",
                         "SELECT id, N, FIO, NT, Ndo, Nko, Ul, Comment, Ndd FROM Phones INDEXED BY iAddr "
                         "WHERE Ul_key < ? ORDER BY Ul_key DESC, ifnull(Ndo,-4294967296) DESC, "
                         "ifnull(Nko,-4294967296) DESC, id DESC LIMIT ?"));
    return ops;
}

// Runs `program` with `arguments`, its standard input read from `input`
// (none: nothing) and its output written to `output`; the seconds from
// start to end.
double processSeconds(const QString& program, const QStringList& arguments, const QString& input,
                      const QString& output)
{
    QProcess process;
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    process.setStandardOutputFile(output);
    const auto start = Clock::now();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error("benchmark process failed: " + program.toStdString() + " " +
                                 process.errorString().toStdString());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `phonesdb shell` on `script`; the seconds from start to end.
double shellSeconds(const QString& phonesdb, const QString& path, const QString& script)
{
    const QString input = QDir(scratchFolder()).filePath(QStringLiteral("script"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script.toUtf8()) < 0)
        throw std::runtime_error("cannot write the shell's script");
    file.close();
    return processSeconds(phonesdb, {QStringLiteral("shell"), QStringLiteral("--db"), path}, input,
                          QDir(scratchFolder()).filePath(QStringLiteral("answers")));
}

// Runs the raw steps `first` .. `first + count - 1` of operation `name` in
// a process of their own, as a small program on libsqlite3 would, writing
// its rows out as the shell writes its answers; the seconds from start to
// end. With no steps, the process only starts and opens what it needs.
double rawSeconds(const BenchStore& store, const char* name, int first, int count)
{
    return processSeconds(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--raw-steps"), store.path, QString::number(store.size),
                           QString::fromUtf8(name), QString::number(first), QString::number(count)},
                          QString(), QDir(scratchFolder()).filePath(QStringLiteral("raw-rows")));
}

// Measures `op` through the shell, kRounds rounds. Rounds of several
// processes when one step is short beside a start. Each side runs in
// processes of its own, the shell on its script and the raw steps in a child
// of this program: the set-up alone and the whole run twice each, one pair
// around the other, and the faster of each counts, since a start varies by
// more than a short step costs. Both sides start with nothing of the file in
// their cache.
Rounds measureThroughShell(const Operation& op, const BenchStore& store, const QString& phonesdb)
{
    Rounds rounds;
    for (int round = 0; round < kRounds; ++round) {
        const int processes = op.shellReps == 1 ? 9 : 1;
        const int steps = op.shellReps * processes;
        double whole = 0, setUp = 0, rawWhole = 0, rawSetUp = 0;
        for (int k = 0; k < processes; ++k) {
            const int first = round * steps + k * op.shellReps;
            QString script = op.shellSetup;
            for (int i = 0; i < op.shellReps; ++i)
                script += op.shellStep(first + i);
            const double setUpFirst = shellSeconds(phonesdb, store.path, op.shellSetup);
            const double wholeFirst = shellSeconds(phonesdb, store.path, script);
            const double rawSetUpFirst = rawSeconds(store, op.name, first, 0);
            const double rawWholeFirst = rawSeconds(store, op.name, first, op.shellReps);
            rawWhole += std::min(rawWholeFirst, rawSeconds(store, op.name, first, op.shellReps));
            rawSetUp += std::min(rawSetUpFirst, rawSeconds(store, op.name, first, 0));
            whole += std::min(wholeFirst, shellSeconds(phonesdb, store.path, script));
            setUp += std::min(setUpFirst, shellSeconds(phonesdb, store.path, op.shellSetup));
        }
        const double r = std::max(rawWhole - rawSetUp, 0.0) / steps;
        const double p = std::max(whole - setUp, 0.0) / steps;
        rounds.program.push_back(p);
        rounds.raw.push_back(r);
        rounds.ratios.push_back(p / r);
    }
    return rounds;
}

// `phonesdb`: measure the program through this tool's shell (none: in this
// process). `only`: the operations whose names contain it (all when empty).
void measure(const BenchStore& store, const QString& only, const QString& phonesdb)
{
    printHead(store.size, store.path);
    const bool throughShell = !phonesdb.isEmpty();
    for (const Operation& op : operations(store.path, store.size, Sides{!throughShell})) {
        if (!QString::fromUtf8(op.name).contains(only))
            continue;
        if (throughShell ? !op.shellStep : !op.program)
            continue;
        printLine(op.name, throughShell ? measureThroughShell(op, store, phonesdb) : measureInProcess(op));
    }
}

// The child of --shell that runs the raw steps of one operation: the rows go
// to standard output, which the parent sends to a file.
int runRawSteps(const QStringList& arguments)
{
    if (arguments.size() != 5)
        return 2;
    RawStore::printRowsTo(stdout);
    const QString name = arguments[2];
    for (const Operation& op : operations(arguments[0], arguments[1].toInt(), Sides{false})) {
        if (QString::fromUtf8(op.name) != name)
            continue;
        const int first = arguments[3].toInt();
        for (int i = 0; i < arguments[4].toInt(); ++i)
            op.raw(first + i);
        return 0;
    }
    return 2;
}

}  // namespace
}  // namespace tarvik::bench

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.value(0) == u"--raw-steps")
        return tarvik::bench::runRawSteps(arguments.mid(1));
    QString phonesdb;
    if (arguments.removeAll(QStringLiteral("--shell")) > 0) {
        // Built beside this program in the same tree.
        phonesdb = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/phonesdb/phonesdb"));
        std::printf("through %s shell, beside the raw steps in processes of their own; per step, the starts "
                    "and set-ups taken off\n",
                    qPrintable(phonesdb));
    }
    const QString only = arguments.value(0);
    for (const tarvik::bench::BenchStore& store : tarvik::bench::benchStores())
        tarvik::bench::measure(store, only, phonesdb);
    return 0;
}
