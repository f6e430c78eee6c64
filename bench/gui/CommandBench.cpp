// The directory commands from their windows: the partial-data search, adding,
// deleting and the clipboard export, each to the grid repainted.
#include "bench/gui/GuiBenchmarks.h"
#include "bench/gui/ProgramWindows.h"

#include "directory/Table.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "errors/Error.h"
#include "widgets/Cp1251LineEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace tarvik::bench {

namespace {

// Runs a command that must end without a message box or an error; false
// (with the benchmark stopped) when it did not.
template <typename Command>
bool runQuietly(benchmark::State& state, ProgramWindows& windows, Command&& command)
{
    const int boxesBefore = boxesAnswered();
    try {
        windows.runAndPaint(command);
    } catch (const Error& failure) {
        state.SkipWithError(failure.message().toStdString().c_str());
        return false;
    }
    if (boxesAnswered() != boxesBefore) {
        state.SkipWithError("the command showed a message box");
        return false;
    }
    return true;
}

// The beginnings of names as a user would type them into the name box.
QStringList namePrefixes(Table& table)
{
    QStringList prefixes;
    int length = 2;
    for (const QString& name : sampleTexts(table, QStringLiteral("FIO"), 30)) {
        prefixes << name.left(length).toLower();
        length = length == 4 ? 2 : length + 1;
    }
    return prefixes;
}

void PartialSearchByName(benchmark::State& state, int count)
{
    ProgramWindows& windows = ProgramWindows::at(count);
    windows.restoreStartState();
    const QStringList prefixes = namePrefixes(windows.table());
    Form5->Edit2->clear();
    Form5->Edit4->clear();
    Form5->Edit5->clear();
    qsizetype next = 0;
    double matched = 0;
    for (auto _ : state) {
        Form5->Edit1->setText(prefixes[next]);
        const bool ok = runQuietly(state, windows, [] { Form5->Button1Click(); });
        if (!ok)
            break;
        matched += windows.table().IsEmpty() ? 0 : 1;
        next = (next + 1) % prefixes.size();
    }
    state.counters["found"] = benchmark::Counter(matched, benchmark::Counter::kAvgIterations);
    windows.restoreStartState();
}

void fillAddDialog(int phone)
{
    Form3->Edit1->setText(QStringLiteral("новиков а п"));
    Form3->Edit2->setText(QString::number(phone));
    Form3->Edit3->setText(QStringLiteral("садовая"));
    Form3->Edit4->setText(QStringLiteral("12"));
    Form3->Edit5->setText(QStringLiteral("34"));
}

// One add from the dialog: count line, store, refresh and repaint.
bool addOne(benchmark::State& state, ProgramWindows& windows, int phone)
{
    fillAddDialog(phone);
    return runQuietly(state, windows, [] { Form3->Button1Click(); });
}

void AddFromDialog(benchmark::State& state, int count)
{
    ProgramWindows& windows = ProgramWindows::at(count);
    windows.restoreStartState();
    int phone = 900000;
    for (auto _ : state) {
        if (!addOne(state, windows, phone++))
            break;
    }
    state.counters["records"] = benchmark::Counter(double(windows.table().RecordCount()));
    windows.restoreStartState();
}

// Deletes records that an untimed add made just before, so the directory
// keeps its size and the next add's number (count + 2) stays free.
void DeleteFromToolButton(benchmark::State& state, int count)
{
    ProgramWindows& windows = ProgramWindows::at(count);
    windows.restoreStartState();
    Table& table = windows.table();
    int phone = 950000;
    for (auto _ : state) {
        state.PauseTiming();
        const int added = table.RecordCount() + 2;
        const bool ready = addOne(state, windows, phone++)
                           && (table.FieldValues(QStringLiteral("N")).toInt() == added
                               || table.Locate(QStringLiteral("N"), added, {}));
        if (!ready) {
            state.SkipWithError("the record to delete was not added");
            break;
        }
        state.ResumeTiming();
        // The warning is answered Yes; that box is the command's own.
        const int boxesBefore = boxesAnswered();
        try {
            windows.runAndPaint([&] { windows.form().SpeedButton4Click(); });
        } catch (const Error& failure) {
            state.SkipWithError(failure.message().toStdString().c_str());
            break;
        }
        if (boxesAnswered() != boxesBefore + 1) {
            state.SkipWithError("the delete command did not ask exactly once");
            break;
        }
    }
    state.counters["records"] = benchmark::Counter(double(RecordTotal));
    windows.restoreStartState();
}

// The whole directory to the clipboard, from a record in the middle.
void ExportToClipboard(benchmark::State& state, int count)
{
    ProgramWindows& windows = ProgramWindows::at(count);
    windows.restoreStartState();
    windows.runAndPaint([&] { windows.table().MoveToApproximatePosition(0.5); });
    // Through its button, as the user runs it: a failure reaches the error box.
    QPushButton* run = Form10->findChild<QPushButton*>(QStringLiteral("Button1"));
    if (!run) {
        state.SkipWithError("the export dialog has no button Button1");
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (auto _ : state) {
        state.PauseTiming();
        clipboard->clear();
        state.ResumeTiming();
        const int boxesBefore = boxesAnswered();
        windows.runAndPaint([run] { run->click(); });
        // The question and the success message, and no error box.
        if (boxesAnswered() != boxesBefore + 2) {
            state.SkipWithError("the export did not end with its success message");
            break;
        }
    }
    const QString copied = clipboard->text();
    state.counters["lines"] = benchmark::Counter(double(copied.count(u'\n')));
    state.counters["peak_rss_MB"] = benchmark::Counter(peakMemoryMegabytes());
    windows.restoreStartState();
}

}  // namespace

void registerCommandBenchmarks(int count)
{
    const auto add = [count](const char* name, void (*run)(benchmark::State&, int)) {
        const std::string full = std::string(name) + "/" + std::to_string(count);
        return benchmark::RegisterBenchmark(full.c_str(), run, count)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("PartialSearchByName", PartialSearchByName);
    add("AddFromDialog", AddFromDialog);
    add("DeleteFromToolButton", DeleteFromToolButton);
    // A whole walk of the directory each time: a few suffice.
    add("ExportToClipboard", ExportToClipboard)->Iterations(count >= 100000 ? 2 : 20);
}

}  // namespace tarvik::bench
