// Side by side on the server: each data operation of the directory table
// over the server store beside the cheapest plain libpq statements that
// return the same rows (RawServer: one connection, statements prepared and
// planned once, each read along its order's index), against the same
// server directories, in the same process and run. The sides take turns
// step by step, each going first in turn, and the ratio is taken round by
// round, so the load of other programs on the machine falls on both sides
// alike. Prints a table per directory size: program, raw and ratio as
// medians over the rounds, then the fastest round of each side and their
// ratio.
// The directories are those bench/run-server fills ($TARVIK_BENCH_SERVER).
// Usage: bench_server_side [part of an operation's name, to run only those]
#include "bench/BenchStores.h"
#include "bench/RawServer.h"
#include "bench/SideBySide.h"
#include "directory/Table.h"
#include "store/TextFold.h"
#include "store/open/OpenStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

namespace tarvik::bench {
namespace {

// The largest page the table's read-ahead reads on a long walk: the raw walk
// reads pages as large, so that the two differ by what each record costs.
constexpr int kWalkPage = 256;

// The columns a grid row shows, id first.
#define RAW_COLUMNS "SELECT id, n, fio, nt, ndo, nko, ul, comment, ndd FROM phones "

// A filter switched on in an order and its first window; the raw side walks
// the order's index testing the text itself until a window is full.
Operation filterSwitch(const char* name, const QString& path, const QString& order, const QString& field,
                       const QStringList& prefixes, const char* rawSql)
{
    auto table = std::shared_ptr<Table>(openTable(path, order));
    auto raw = std::make_shared<RawServer>(path);
    return {name, 20, filterStep(table, field, prefixes),
            [raw, prefixes, rawSql](int i) {
                const QString prefix = prefixes[i % prefixes.size()];
                return raw->rows(rawSql, {qint64(prefix.toUcs4().size()), prefix, kGridRows});
            }};
}

// A lookup positioning the window around the record found, the found one
// on the centre row: the raw side reads it with those after it, then those
// before it.
Operation lookup(const char* name, const QString& path, const QString& order, const QString& field,
                 std::vector<QVariant> values, LocateOptions options, const char* afterSql, const char* beforeSql)
{
    auto table = std::shared_ptr<Table>(openTable(path, order));
    auto raw = std::make_shared<RawServer>(path);
    return {name, 50, locateStep(table, field, values, options), rawLookupStep(raw, values, afterSql, beforeSql)};
}

std::vector<QVariant> spreadPhones(const QString& path, int size)
{
    RawServer raw(path);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(1, size);
    std::vector<QVariant> phones;
    for (int k = 0; k < 64; ++k) {
        // The sample numbers N run from 1 to the size.
        const QVariant nt = raw.value("SELECT nt FROM phones WHERE n = $1 AND nt IS NOT NULL", 0, {pick(random)});
        if (!nt.isNull())
            phones.push_back(nt);
    }
    return phones;
}

std::vector<Operation> operations(const QString& path, int size)
{
    std::vector<Operation> ops;

    // Opening connects: the raw side connects too and runs its one statement
    // unprepared, in one round trip.
    ops.push_back({"open, first window (number order)", 5,
                   [path](int) { return windowIds(*openTable(path)); },
                   [path](int) {
                       RawServer raw(path);
                       return raw.rowsOnce(RAW_COLUMNS "ORDER BY COALESCE(n,-4294967296), id LIMIT 20");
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
                       RawServer raw(path);
                       return raw.rowsOnce(RAW_COLUMNS "ORDER BY fio_key, id LIMIT 20");
                   }});

    ops.push_back({"open, first RecordCount", 3,
                   [path](int) {
                       auto table = openTable(path);
                       return std::vector<std::int64_t>{table->RecordCount()};
                   },
                   [path](int) {
                       // The count the server keeps by triggers.
                       RawServer raw(path);
                       return raw.rowsOnce("SELECT n FROM phones_count");
                   }});

    {
        auto table = std::shared_ptr<Table>(openTable(path));
        auto raw = std::make_shared<RawServer>(path);
        auto walk = std::make_shared<RawWalk>(
            *raw, RAW_COLUMNS "ORDER BY COALESCE(n,-4294967296), id LIMIT $1",
            RAW_COLUMNS "WHERE (COALESCE(n,-4294967296), id) > ($1, $2) ORDER BY COALESCE(n,-4294967296), id "
                        "LIMIT $3",
            kWalkPage);
        ops.push_back({"Next, 1000 steps of a long walk", 5,
                       [table](int) {
                           for (int k = 0; k < 1000; ++k) {
                               table->Next();
                               if (table->Eof())
                                   table->First();
                           }
                           return std::vector<std::int64_t>{};
                       },
                       [raw, walk](int) {
                           for (int k = 0; k < 1000; ++k)
                               walk->next();
                           return std::vector<std::int64_t>{};
                       }});
    }

    ops.push_back(filterSwitch("street-prefix filter, first window, number order", path, QString(),
                               QStringLiteral("Ul"), kStreets,
                               RAW_COLUMNS "WHERE left(ul, $1) = $2 ORDER BY COALESCE(n,-4294967296), id LIMIT $3"));
    ops.push_back(filterSwitch("small-street prefix filter, first window, number order", path, QString(),
                               QStringLiteral("Ul"), kSmallStreets,
                               RAW_COLUMNS "WHERE left(ul, $1) = $2 ORDER BY COALESCE(n,-4294967296), id LIMIT $3"));
    ops.push_back(filterSwitch("name-prefix filter, first window, phone order", path, QStringLiteral("NT"),
                               QStringLiteral("FIO"), kTwoLetters,
                               RAW_COLUMNS "WHERE left(fio, $1) = $2 ORDER BY COALESCE(nt,-4294967296), id LIMIT $3"));

    {
        // The first record in number order is changed and changed back, a
        // step each: a directory made for benchmarks ends each round as it was.
        auto raw = std::make_shared<RawServer>(path);
        const char* first = "SELECT id, comment FROM phones ORDER BY COALESCE(n,-4294967296), id LIMIT 1";
        const std::int64_t id = raw->value(first, 0).toLongLong();
        const QVariant stored = raw->value(first, 1);
        const auto comment = [stored](int i) { return i % 2 == 0 ? QVariant(QStringLiteral("проверка")) : stored; };
        auto table = std::shared_ptr<Table>(openTable(path));
        ops.push_back({"durable edit and post, first record", 20,
                       [table, comment](int i) {
                           // Opened at it, the table stays there: no order key changes.
                           table->Edit();
                           table->SetFieldValues(QStringLiteral("Comment"), comment(i));
                           table->Post();
                           return std::vector<std::int64_t>{};
                       },
                       [raw, comment, id](int i) {
                           raw->change("UPDATE phones SET comment = $1 WHERE id = $2", {comment(i), qint64(id)});
                           return std::vector<std::int64_t>{};
                       }});
    }

    std::vector<QVariant> names(kNamePrefixes.begin(), kNamePrefixes.end());
    ops.push_back(lookup("name-prefix lookup, name order", path, QStringLiteral("FIO"), QStringLiteral("FIO"), names,
                         {true, true}, RAW_COLUMNS "WHERE fio_key >= $1 ORDER BY fio_key, id LIMIT $2",
                         RAW_COLUMNS "WHERE fio_key < $1 ORDER BY fio_key DESC, id DESC LIMIT $2"));
    ops.push_back(lookup("phone lookup, phone order", path, QStringLiteral("NT"), QStringLiteral("NT"),
                         spreadPhones(path, size), {},
                         RAW_COLUMNS "WHERE COALESCE(nt,-4294967296) >= $1 ORDER BY COALESCE(nt,-4294967296), id "
                                     "LIMIT $2",
                         RAW_COLUMNS "WHERE COALESCE(nt,-4294967296) < $1 "
                                     "ORDER BY COALESCE(nt,-4294967296) DESC, id DESC LIMIT $2"));
    std::vector<QVariant> streets(kStreets.begin(), kStreets.end());
    ops.push_back(lookup("street-prefix lookup, address order", path, QStringLiteral("Ul;Ndo;Nko"),
                         QStringLiteral("Ul"), streets, {true, true},
                         RAW_COLUMNS "WHERE ul_key >= $1 ORDER BY ul_key, COALESCE(ndo,-4294967296), "
                                     "COALESCE(nko,-4294967296), id LIMIT $2",
                         RAW_COLUMNS "WHERE ul_key < $1 ORDER BY ul_key DESC, COALESCE(ndo,-4294967296) DESC, "
                                     "COALESCE(nko,-4294967296) DESC, id DESC LIMIT $2"));
    return ops;
}

// `only`: the operations whose names contain it (all when empty).
void measure(const BenchStore& store, const QString& only)
{
    printHead(store.size, store.path);
    for (const Operation& op : operations(store.path, store.size)) {
        if (QString::fromUtf8(op.name).contains(only))
            printLine(op.name, measureInProcess(op));
    }
}

}  // namespace
}  // namespace tarvik::bench

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("TARVIK_BENCH_SERVER")) {
        std::fprintf(stderr, "bench_server_side: no server directories; run it through bench/run-server\n");
        return 2;
    }
    const QString only = application.arguments().value(1);
    try {
        for (const tarvik::bench::BenchStore& store : tarvik::bench::benchStores())
            tarvik::bench::measure(store, only);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_server_side: %s\n", failure.what());
        return 1;
    }
    return 0;
}
