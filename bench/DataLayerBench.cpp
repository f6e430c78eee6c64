// The directory table over the SQLite store at each size: opening, moving,
// editing, orders, lookups and filters, as the main window uses them with a
// grid of 20 rows. Targets at 10^6 are in bench/run.
#include "bench/BenchStores.h"
#include "directory/Table.h"
#include "store/open/OpenStore.h"
#include "tools/phonesdb/StoreFiles.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>

namespace tarvik::bench {
namespace {

constexpr int kGridRows = 20;
constexpr int kSamples = 64;

// An open table with a bound grid of 20 rows.
struct OpenTable {
    // Open() takes no arguments, so the path and the window size are given to the table first.
    explicit OpenTable(const QString& path)
    {
        table.SetDatabasePath(path);
        table.SetWindowSize(kGridRows);
        table.Open();
    }
    Table table{openStore};
};

// Numbers spread over the directory (the sample numbers N from 1 to size).
std::vector<int> spreadNumbers(int size)
{
    // The fixed seed repeats the same numbers for a given size, which keeps runs comparable. A
    // number may occur twice.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(1, size);
    std::vector<int> numbers;
    for (int i = 0; i < kSamples; ++i)
        numbers.push_back(pick(random));
    return numbers;
}

// Throws when the record is missing, so that a benchmark cannot go on to measure some other
// record.
void goToNumber(Table& table, int n)
{
    if (!table.Locate(QStringLiteral("N"), n, {}))
        throw std::runtime_error("no record with that N in the bench store");
}

// Needs only a size: it writes new SQLite files in the scratch folder and leaves the listed stores
// alone. The run counter gives each pass a fresh path, so no pass writes over an earlier file.
void generate(benchmark::State& state, int size)
{
    int run = 0;
    for (auto _ : state) {
        const QString path = scratchFolder() + QStringLiteral("/generated-%1-%2.sqlite").arg(size).arg(run++);
        phonesdb::writeSampleStore(path, size, 1);
        // Deleting the file is not part of the cost being measured, but it must happen on each
        // pass, or the large stores would pile up on the disk.
        state.PauseTiming();
        // SQLite can leave -wal and -shm files beside the database. QFile::remove() just returns
        // false for one that is not there.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * size);
}

// The table is built and destroyed inside the loop, so the time covers closing as well as opening.
void openFirstWindow(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        OpenTable open(path);
        // Asks for the last row of the window, so the whole grid has to be available and not just
        // its first line.
        benchmark::DoNotOptimize(open.table.WindowRow(open.table.WindowRowCount() - 1));
    }
}

// One step per pass. At the end it wraps round with First(), so at 1000 records roughly one pass
// in a thousand also pays for that jump.
void nextStep(benchmark::State& state, const QString& path)
{
    OpenTable open(path);
    for (auto _ : state) {
        open.table.Next();
        if (open.table.Eof())
            open.table.First();
    }
}

void fullWalk(benchmark::State& state, const QString& path)
{
    OpenTable open(path);
    std::int64_t records = 0;
    for (auto _ : state) {
        open.table.First();
        while (!open.table.Eof()) {
            benchmark::DoNotOptimize(open.table.CurrentRecord());
            open.table.Next();
            ++records;
        }
    }
    // Counted over all passes, so the rate shown is records per second and not walks per second.
    state.SetItemsProcessed(records);
}

// The bookmarks are collected before the timed loop, which then cycles through them. They are used
// on the same open table that gave them.
void gotoBookmark(benchmark::State& state, const QString& path, int size)
{
    OpenTable open(path);
    std::vector<std::optional<Bookmark>> marks;
    for (int n : spreadNumbers(size)) {
        goToNumber(open.table, n);
        marks.push_back(open.table.GetBookmark());
    }
    size_t i = 0;
    for (auto _ : state)
        open.table.GotoBookmark(marks[i++ % marks.size()]);
}

// Edits the same record on each pass. Sample numbers run from 1 to size, so size / 2 exists.
void postOneEdit(benchmark::State& state, const QString& path, int size)
{
    OpenTable open(path);
    goToNumber(open.table, size / 2);
    // Saved before the first edit, since the store may be a cached one that later runs use again.
    const QVariant original = open.table.FieldValues(QStringLiteral("Comment"));
    int i = 0;
    for (auto _ : state) {
        open.table.Edit();
        // The text alternates between two values, so each post after the first carries a value
        // different from the one before it.
        open.table.SetFieldValues(QStringLiteral("Comment"), QStringLiteral("ЗАМЕР %1").arg(i++ % 2));
        open.table.Post();
    }
    // The cached store goes back to what it was.
    open.table.Edit();
    open.table.SetFieldValues(QStringLiteral("Comment"), original.isNull() ? QString() : original.toString());
    open.table.Post();
}

void recordCount(benchmark::State& state, const QString& path)
{
    OpenTable open(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(open.table.RecordCount());
}

// Cycles through four orders, so the result is an average over them and not the cost of any one.
void switchOrder(benchmark::State& state, const QString& path)
{
    OpenTable open(path);
    const QString orders[] = {QStringLiteral("FIO"), QStringLiteral("NT"), QStringLiteral("Ul;Ndo;Nko"), QString()};
    size_t i = 0;
    for (auto _ : state) {
        open.table.SetIndexFieldNames(orders[i++ % 4]);
        open.table.First();
    }
}

// From single letters to whole words, so that the average takes in both broad and narrow searches.
const QString kNamePrefixes[] = {
    QStringLiteral("ива"), QStringLiteral("пет"),  QStringLiteral("сидоров"), QStringLiteral("кузнецова"),
    QStringLiteral("смир"), QStringLiteral("я"),   QStringLiteral("ёлк"),     QStringLiteral("школа №1"),
    QStringLiteral("ооо"),  QStringLiteral("ш"),   QStringLiteral("ковал"),   QStringLiteral("д'а"),
};

// The result of Locate() is not checked: a prefix that finds nothing is timed like the rest.
// Compare locatePhoneInAddressOrder(), where a miss is an error.
void locateName(benchmark::State& state, const QString& path, const QString& order)
{
    OpenTable open(path);
    open.table.SetIndexFieldNames(order);
    size_t i = 0;
    for (auto _ : state) {
        const QString& prefix = kNamePrefixes[i++ % std::size(kNamePrefixes)];
        benchmark::DoNotOptimize(open.table.Locate(QStringLiteral("FIO"), prefix, {true, true}));
    }
}

// Looks up a phone while the table is ordered by street, house and flat, so the order in force
// does not contain the column searched.
void locatePhoneInAddressOrder(benchmark::State& state, const QString& path, int size)
{
    OpenTable open(path);
    std::vector<QString> phones;
    for (int n : spreadNumbers(size)) {
        goToNumber(open.table, n);
        // Read from existing records before the order changes, so each lookup in the loop has a
        // match to find.
        phones.push_back(open.table.FieldText(FieldId::NT));
    }
    open.table.SetIndexFieldNames(QStringLiteral("Ul;Ndo;Nko"));
    size_t i = 0;
    for (auto _ : state) {
        if (!open.table.Locate(QStringLiteral("NT"), phones[i++ % phones.size()], {}))
            state.SkipWithError("a stored phone was not found");
    }
}

// Two-letter beginnings of names and streets; each switch uses another
// text, so no plan or page the store kept from the last one serves it.
const QStringList kTwoLetters = QStringLiteral(
    "ИВ ПЕ СИ КУ СМ ПО ВА СО МИ НО ФЁ МО ВО АЛ ЛЕ СЕ ЕГ ПА КО СТ НИ ОР АН МА ЗА БО ЯК ГР РО ФР "
    "ДМ ГУ КИ ИЛ БЕ МЕ ТА ЖУ БА ФИ ДА ГЕ ОС ШЕ ТК ТИ КР КА ВЛ ДЕ ГА ЧЕ АБ ЕФ ЩЕ ИС БЫ РЕ ЛА ВИ")
                                   .split(u' ');

using FilterText = QString (*)(size_t i);

// For i = 0 this gives names in ИВ at house 1. There are 60 beginnings and 59 houses, with no
// common factor, so a pair comes back only after 3540 calls: i = 60 has ИВ again, but with house
// 2.
QString nameAndHouse(size_t i)
{
    return QStringLiteral("(FIO='%1*') and (Ndo='%2')").arg(kTwoLetters[i % kTwoLetters.size()]).arg(1 + i % 59);
}

// Six texts only, so the same filter returns on every sixth call.
QString streetPrefix(size_t i)
{
    const QStringList streets = {QStringLiteral("УЛ. Л"), QStringLiteral("УЛ. М"), QStringLiteral("ПР. "),
                                 QStringLiteral("УЛ. С"), QStringLiteral("ПЕР. "), QStringLiteral("УЛ. Ш")};
    return QStringLiteral("Ul='%1*'").arg(streets[i % streets.size()]);
}

// No Russian word begins with Ъ, so this measures how long it takes to establish that nothing
// matches.
QString namePrefixNoMatch(size_t i)
{
    return QStringLiteral("FIO='Ъ%1*'").arg(kTwoLetters[i % kTwoLetters.size()]);
}

// House numbers 5000 to 5999, far above the 1 to 59 that nameAndHouse() asks for.
QString houseOnlyNoMatch(size_t i)
{
    return QStringLiteral("Ndo='%1'").arg(5000 + i % 1000);
}

// Times setting a filter, turning it on and asking for the window's row count. Turning it off
// again is left out of the time, so each pass starts from an unfiltered table.
void switchFilter(benchmark::State& state, const QString& path, const QString& order, FilterText text)
{
    OpenTable open(path);
    open.table.SetIndexFieldNames(order);
    size_t i = 0;
    for (auto _ : state) {
        open.table.SetFilter(text(i++));
        open.table.SetFiltered(true);
        benchmark::DoNotOptimize(open.table.WindowRowCount());
        state.PauseTiming();
        // Turned off before the text is cleared, so the table does not have to apply an empty
        // filter in between.
        open.table.SetFiltered(false);
        open.table.SetFilter(QString());
        state.ResumeTiming();
    }
}

// Opens and walks the store in a process of its own, so that the peak
// memory is the walk's alone.
int walkOnly(const char* path)
{
    // Decodes the UTF-8 that walkPeakMemory() puts on the command line.
    OpenTable open(QString::fromUtf8(path));
    open.table.First();
    while (!open.table.Eof())
        open.table.Next();
    return 0;
}

// Runs this same program again with --walk-only and reads the child's peak memory from the system
// when it ends. The time reported includes starting the process.
void walkPeakMemory(benchmark::State& state, const QString& path, const char* self)
{
    // Must outlive the loop body, because execl() gets a bare pointer into it.
    const QByteArray store = path.toUtf8();
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            // /proc/self/exe is this binary wherever it was started from. The three arguments,
            // with self as argv[0], are what main() checks for before it walks.
            execl("/proc/self/exe", self, "--walk-only", store.constData(), static_cast<char*>(nullptr));
            // Reached only if execl() fails. _exit() skips the exit handlers and static
            // destructors copied from the parent, one of which would delete the parent's scratch
            // folder.
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // wait4() reports the usage of this one child, whereas getrusage() for children would give
        // the largest of all those waited for so far.
        wait4(child, &status, 0, &usage);
        // The exit code means something only after a normal exit, so that is tested first. This
        // catches a crash as well as the 127 above.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the walking process failed");
        // Linux gives ru_maxrss in kilobytes: 204800 becomes 200.
        state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
}

// Only registers; the benchmarks run later, from main(). The lambdas therefore capture the path
// and size by value, as the loop variables are gone by then.
void registerAll(const char* self)
{
    using benchmark::RegisterBenchmark;
    for (const BenchStore& store : benchStores()) {
        const int n = store.size;
        const QString p = store.path;
        const std::string at = "/" + std::to_string(n);
        // From 10^6 records on, the slow benchmarks are held to a single pass.
        const bool big = n >= 1000000;
        // Appends the size, so FullWalk becomes FullWalk/1000 and one size can be picked by name.
        auto name = [&](const char* what) { return std::string(what) + at; };

        // 10^7 takes minutes to generate: bench/run makes it once and keeps it.
        if (n <= 1000000) {
            RegisterBenchmark(name("Generate").c_str(), [n](benchmark::State& s) { generate(s, n); })
                ->Unit(benchmark::kMillisecond)->Iterations(big ? 1 : 3);
        }
        RegisterBenchmark(name("OpenFirstWindow").c_str(), [p](benchmark::State& s) { openFirstWindow(s, p); })
            ->Unit(benchmark::kMillisecond);
        RegisterBenchmark(name("NextStep").c_str(), [p](benchmark::State& s) { nextStep(s, p); })
            ->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(name("FullWalk").c_str(), [p](benchmark::State& s) { fullWalk(s, p); })
            ->Unit(benchmark::kMillisecond)->Iterations(big ? 1 : 5);
        RegisterBenchmark(name("GotoBookmark").c_str(), [p, n](benchmark::State& s) { gotoBookmark(s, p, n); })
            ->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(name("PostOneEdit").c_str(), [p, n](benchmark::State& s) { postOneEdit(s, p, n); })
            ->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(name("RecordCount").c_str(), [p](benchmark::State& s) { recordCount(s, p); })
            ->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(name("SwitchOrder").c_str(), [p](benchmark::State& s) { switchOrder(s, p); })
            ->Unit(benchmark::kMillisecond);
        RegisterBenchmark(name("LocateName/NameOrder").c_str(),
                          [p](benchmark::State& s) { locateName(s, p, QStringLiteral("FIO")); })
            ->Unit(benchmark::kMicrosecond);
        // The same search with the table ordered by phone, to set beside the one above, where the
        // order is by the column searched.
        RegisterBenchmark(name("LocateName/PhoneOrder").c_str(),
                          [p](benchmark::State& s) { locateName(s, p, QStringLiteral("NT")); })
            ->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(name("LocatePhone/AddressOrder").c_str(),
                          [p, n](benchmark::State& s) { locatePhoneInAddressOrder(s, p, n); })
            ->Unit(benchmark::kMicrosecond);
        const struct {
            const char* what;
            QString order;
            FilterText text;
        } filters[] = {
            {"Filter/NameAndHouse/PrimaryOrder", QString(), nameAndHouse},
            {"Filter/NameAndHouse/NameOrder", QStringLiteral("FIO"), nameAndHouse},
            {"Filter/StreetPrefix/PrimaryOrder", QString(), streetPrefix},
            {"Filter/NamePrefixNoMatch/PrimaryOrder", QString(), namePrefixNoMatch},
            {"Filter/HouseOnlyNoMatch/PrimaryOrder", QString(), houseOnlyNoMatch},
        };
        for (const auto& f : filters) {
            // Copied out because f refers into a local array that ends with this pass of the loop.
            const QString order = f.order;
            const FilterText text = f.text;
            RegisterBenchmark(name(f.what).c_str(),
                              [p, order, text](benchmark::State& s) { switchFilter(s, p, order, text); })
                ->Unit(benchmark::kMillisecond);
        }
        // self is kept as a bare pointer; it is argv[0], which lasts as long as the program.
        RegisterBenchmark(name("WalkPeakMemory").c_str(),
                          [p, self](benchmark::State& s) { walkPeakMemory(s, p, self); })
            ->Unit(benchmark::kMillisecond)->Iterations(1);
    }
}

}  // namespace
}  // namespace tarvik::bench

int main(int argc, char** argv)
{
    // Comes first so that the child process only walks: registerAll() could otherwise generate
    // stores of its own and add to the memory measured.
    if (argc == 3 && std::strcmp(argv[1], "--walk-only") == 0)
        return tarvik::bench::walkOnly(argv[2]);
    // This lists the stores, and generates the small ones when no variable names others, before
    // the command line is parsed. That work is done whichever benchmarks are then selected.
    tarvik::bench::registerAll(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
