// What the history of changes costs: a post with the history beside the
// same post without it (file, and server when one is named), a load of 10^6
// records with and without it, and one record's history among 10^7 changes.
// bench/run-history runs them with the variants interleaved.
#include "bench/BenchStores.h"
#include "store/ChangeHistory.h"
#include "store/StoreName.h"
#include "store/open/OpenStore.h"
#include "store/postgres/PgConnection.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteHistorySchema.h"
#include "tools/phonesdb/SampleTown.h"
#include "tools/phonesdb/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <random>

namespace tarvik::bench {
namespace {

constexpr int kPostStoreSize = 100000;
constexpr int kLoadSize = 1000000;

QString fileWithoutHistory()
{
    return QStringLiteral("DROP TRIGGER PhonesHistoryInsert; DROP TRIGGER PhonesHistoryUpdate; "
                          "DROP TRIGGER PhonesHistoryDelete; DROP TABLE PhonesHistory;");
}

QString serverWithoutHistory()
{
    return QStringLiteral("DROP TABLE Phones_history; DROP FUNCTION phones_historied CASCADE;");
}

void dropHistory(const QString& location)
{
    if (namesServerStore(location))
        PgConnection(location).exec(serverWithoutHistory());
    else
        SqliteConnection(location, SqliteConnection::Access::ReadWrite).exec(fileWithoutHistory());
}

// A sample store at `location` of `size` subscribers, with or without the history.
QString postStore(const QString& location, int size, bool history)
{
    phonesdb::writeSampleStore(location, size, 1);
    if (!history)
        dropHistory(location);
    return location;
}

// One post: a changed phone number of a record spread over the store.
void post(benchmark::State& state, const QString& location, int size)
{
    const std::unique_ptr<Store> store = openStore(location);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(1, size);
    int phone = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Record> record = store->readById(pick(random));
        (*record)[FieldId::NT] = ++phone;
        state.ResumeTiming();
        store->updateFields(*record, {FieldId::NT});
    }
}

void load(benchmark::State& state, bool history)
{
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = scratchFolder() + QStringLiteral("/load-%1-%2.sqlite").arg(history).arg(run++);
        createStore(path);
        if (!history)
            dropHistory(path);
        phonesdb::SampleTown town(3);
        std::vector<Record> records;
        records.reserve(kLoadSize);
        for (int i = 0; i < kLoadSize; ++i)
            records.push_back(town.next());
        state.ResumeTiming();
        const std::unique_ptr<BulkLoad> bulk = openBulkLoad(path, false);
        bulk->setSource(QStringLiteral("import bench.csv"));
        for (const Record& record : records)
            bulk->add(record);
        bulk->finish();
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLoadSize);
}

// Gives a copy of the sample store of 10^7 subscribers its history and 10^7
// changes spread over its records, written straight by SQL (the triggers
// would take hours): a change a second back from now, each an update with
// its values before and after. Made once; later runs find it.
void ensureHistoryStore(const QString& path)
{
    SqliteConnection connection(path, SqliteConnection::Access::ReadWrite);
    if (sqliteHistory::present(connection))
        return;
    connection.exec(QStringLiteral("PRAGMA cache_size = -1000000; BEGIN;") + sqliteHistory::createSql() +
                    QStringLiteral(
                        "INSERT INTO PhonesHistory(at, op, record, who, desk, before, after) "
                        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10000000) "
                        "SELECT strftime('%Y-%m-%d %H:%M:%S', 'now', '-' || (10000000 - i) || ' seconds'), 'update', "
                        "(i * 7919) % 10000000 + 1, 'clerk1', 'desk1', "
                        "json_object('N', i, 'FIO', 'ИВАНОВ И.И.', 'NT', 100000 + i % 900000, 'Ndo', 1, 'Nko', 2, "
                        "'Ul', 'УЛ. ЛЕНИНА', 'Comment', NULL, 'Ndd', NULL), "
                        "json_object('N', i, 'FIO', 'ИВАНОВ И.П.', 'NT', 100000 + i % 900000, 'Ndo', 1, 'Nko', 2, "
                        "'Ul', 'УЛ. ЛЕНИНА', 'Comment', NULL, 'Ndd', NULL) FROM k;"
                        "COMMIT;"));
    // The first reader would otherwise index the gigabytes of log first.
    connection.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// `phonesdb history --record N` at the store's size: the history opened once,
// or opened for each listing as the command does.
void recordHistory(benchmark::State& state, const QString& path, bool openEach)
{
    std::unique_ptr<ChangeHistory> open = engineFor(path).history(path);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(1, 10000000);
    std::int64_t listed = 0;
    for (auto _ : state) {
        if (openEach)
            open = engineFor(path).history(path);
        ChangeFilter filter;
        filter.record = pick(random);
        open->list(filter, [&](const Change& change) { listed += change.number > 0; });
    }
    state.counters["changes a record"] = double(listed) / double(state.iterations());
}

void registerAll()
{
    static const QString withHistory = postStore(scratchFolder() + QStringLiteral("/post-with.sqlite"), kPostStoreSize, true);
    static const QString without = postStore(scratchFolder() + QStringLiteral("/post-without.sqlite"), kPostStoreSize, false);
    benchmark::RegisterBenchmark("Post/File/WithHistory", [](benchmark::State& s) { post(s, withHistory, kPostStoreSize); })
        ->Unit(benchmark::kMicrosecond)->MinTime(2);
    benchmark::RegisterBenchmark("Post/File/WithoutHistory", [](benchmark::State& s) { post(s, without, kPostStoreSize); })
        ->Unit(benchmark::kMicrosecond)->MinTime(2);

    // A server named by TARVIK_TEST_POSTGRES (scripts/test-postgres): one schema each.
    const QString server = qEnvironmentVariable("TARVIK_TEST_POSTGRES");
    if (!server.isEmpty()) {
        static QString locations[2];
        for (int history = 0; history < 2; ++history) {
            const QString schema = QStringLiteral("post_%1").arg(history ? "with" : "without");
            PgConnection(server).exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(schema));
            locations[history] = postStore(server + QStringLiteral(" options='-csearch_path=%1'").arg(schema),
                                           kPostStoreSize, history == 1);
        }
        benchmark::RegisterBenchmark("Post/Server/WithHistory", [](benchmark::State& s) { post(s, locations[1], kPostStoreSize); })
            ->Unit(benchmark::kMicrosecond)->MinTime(2);
        benchmark::RegisterBenchmark("Post/Server/WithoutHistory", [](benchmark::State& s) { post(s, locations[0], kPostStoreSize); })
            ->Unit(benchmark::kMicrosecond)->MinTime(2);
    }

    benchmark::RegisterBenchmark("Load1e6/File/WithHistory", [](benchmark::State& s) { load(s, true); })
        ->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("Load1e6/File/WithoutHistory", [](benchmark::State& s) { load(s, false); })
        ->Unit(benchmark::kMillisecond)->Iterations(1);

    // bench/run-history makes this store: 10^7 subscribers and 10^7 changes.
    static const QString history = qEnvironmentVariable("TARVIK_BENCH_HISTORY");
    if (!history.isEmpty()) {
        ensureHistoryStore(history);
        benchmark::RegisterBenchmark("HistoryOfRecord/1e7", [](benchmark::State& s) { recordHistory(s, history, false); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("HistoryOfRecord/1e7/Opened", [](benchmark::State& s) { recordHistory(s, history, true); })
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace
}  // namespace tarvik::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tarvik::bench::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
