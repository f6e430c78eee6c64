// Benchmarks that need a fresh process each time: start-up to the grid's
// first painted rows, and the peak memory of the program after browsing and
// after exporting the whole directory. The program runs as tarvik_gui_probe.
// Usage: bench_gui_process [--stores=DIR] [Google Benchmark options]
#include "bench/gui/GuiBench.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvik::bench {

namespace {

using Clock = std::chrono::steady_clock;

struct ProbeRun {
    bool ok = false;
    std::string failure;
    double untilPaintedMs = 0;      // from spawning to the "painted" line
    double paintedInProcessMs = 0;  // what the probe measured from main
    double exportMs = 0;            // the export, as the probe measured it
    double peakMegabytes = 0;       // the probe's ru_maxrss
    double anonMegabytes = 0;       // resident at the end: heap
    double fileMegabytes = 0;       // resident at the end: mapped file pages
    double beforeExportMegabytes = 0;  // the peak before the export began
    double clipboardMegabytes = 0;     // the text put on the clipboard, as UTF-8
};

std::string errorsFile()
{
    static const std::string path = QDir::temp().filePath(QStringLiteral("tarvik_gui_probe-%1.err")
                                                              .arg(QCoreApplication::applicationPid()))
                                        .toStdString();
    return path;
}

std::string lastLineOf(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return lines.isEmpty() || lines.last().isEmpty() ? std::string() : ": " + lines.last().toStdString();
}

double valueAfter(const std::string& line, const std::string& word)
{
    return std::strtod(line.c_str() + word.size() + 1, nullptr);
}

// Runs the probe in `mode` over the directory at `storePath`.
ProbeRun runProbe(const char* mode, const QString& storePath)
{
    ProbeRun run;
    setenv("TARVIK_DB_PHONES", QFile::encodeName(storePath).constData(), 1);
    int output[2];
    if (pipe(output) != 0) {
        run.failure = "pipe failed";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    // The program's own warnings are kept for a failure report only.
    const std::string errors = errorsFile();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* const arguments[] = {const_cast<char*>(TARVIK_GUI_PROBE_PATH), const_cast<char*>(mode), nullptr};

    const Clock::time_point started = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, TARVIK_GUI_PROBE_PATH, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        run.failure = "cannot start " TARVIK_GUI_PROBE_PATH;
        return run;
    }

    std::string pending;
    bool done = false;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line.rfind("painted ", 0) == 0) {
                run.untilPaintedMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
                run.paintedInProcessMs = valueAfter(line, "painted");
            } else if (line.rfind("export ", 0) == 0) {
                run.exportMs = valueAfter(line, "export");
            } else if (line.rfind("before-export peak=", 0) == 0) {
                run.beforeExportMegabytes = std::strtod(line.c_str() + 19, nullptr) / 1024.0;
            } else if (line.rfind("clipboard ", 0) == 0) {
                run.clipboardMegabytes = valueAfter(line, "clipboard") / (1024.0 * 1024.0);
            } else if (line.rfind("memory", 0) == 0) {
                if (const std::size_t at = line.find(" anon="); at != std::string::npos)
                    run.anonMegabytes = std::strtod(line.c_str() + at + 6, nullptr) / 1024.0;
                if (const std::size_t at = line.find(" file="); at != std::string::npos)
                    run.fileMegabytes = std::strtod(line.c_str() + at + 6, nullptr) / 1024.0;
            } else if (line == "done") {
                done = true;
            }
        }
    }
    close(output[0]);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.failure = "the program ended with status " + std::to_string(status) + lastLineOf(errors);
    else if (!done || run.untilPaintedMs == 0)
        run.failure = "the program ended before its grid was painted" + lastLineOf(errors);
    run.ok = run.failure.empty();
    return run;
}

// What was resident at the end, heap apart from the store's mapped pages.
void reportResidentParts(benchmark::State& state, const ProbeRun& run)
{
    state.counters["end_heap_MB"] = benchmark::Counter(run.anonMegabytes);
    state.counters["end_mapped_MB"] = benchmark::Counter(run.fileMegabytes);
}

void StartupToFirstPaint(benchmark::State& state, int count)
{
    const QString store = cachedStore(count);
    double inProcess = 0, peak = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe("paint", store);
        if (!run.ok) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        state.SetIterationTime(run.untilPaintedMs / 1000.0);
        inProcess += run.paintedInProcessMs;
        peak = std::max(peak, run.peakMegabytes);
        reportResidentParts(state, run);
    }
    state.counters["main_to_paint_ms"] = benchmark::Counter(inProcess, benchmark::Counter::kAvgIterations);
    state.counters["startup_rss_MB"] = benchmark::Counter(peak);
}

void PeakMemoryAfterBrowsing(benchmark::State& state, int count)
{
    const QString store = cachedStore(count);
    double peak = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe("browse", store);
        if (!run.ok) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        peak = std::max(peak, run.peakMegabytes);
        reportResidentParts(state, run);
    }
    state.counters["peak_rss_MB"] = benchmark::Counter(peak);
}

// The export in a fresh program, so that its memory is the export's alone.
void ExportPeakMemory(benchmark::State& state, int count)
{
    const QString store = cachedStore(count);
    double peak = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe("export", store);
        if (!run.ok || run.exportMs == 0) {
            const std::string failure = run.ok ? "the export did not finish" + lastLineOf(errorsFile()) : run.failure;
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(run.exportMs / 1000.0);
        peak = std::max(peak, run.peakMegabytes);
        reportResidentParts(state, run);
        // The export may add half again the text it puts on the clipboard,
        // also once another program has read its second form, besides the
        // page cache of its walk (2 MB).
        state.counters["text_MB"] = benchmark::Counter(run.clipboardMegabytes);
        state.counters["limit_MB"] =
            benchmark::Counter(run.beforeExportMegabytes + 2.0 + 1.5 * run.clipboardMegabytes);
    }
    state.counters["peak_rss_MB"] = benchmark::Counter(peak);
}

}  // namespace

}  // namespace tarvik::bench

int main(int argc, char** argv)
{
    using namespace tarvik::bench;
    takeStoreFolderArgument(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication application(argc, argv);  // for making missing stores
    benchmark::Initialize(&argc, argv);
    for (const int count : directorySizes()) {
        const auto add = [count](const char* name, void (*run)(benchmark::State&, int)) {
            std::string full = name;
            full += '/';
            full += std::to_string(count);
            return benchmark::RegisterBenchmark(full.c_str(), run, count)->Unit(benchmark::kMillisecond);
        };
        add("StartupToFirstPaint", StartupToFirstPaint)->UseManualTime()->Iterations(10);
        add("PeakMemoryAfterBrowsing", PeakMemoryAfterBrowsing)->UseRealTime()->Iterations(1);
        add("ExportPeakMemory", ExportPeakMemory)->UseManualTime()->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(QString::fromStdString(errorsFile()));
    return 0;
}
