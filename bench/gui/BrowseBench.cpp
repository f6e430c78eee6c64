// Browsing the main window: keys in the grid, the sort orders from the menu,
// and keystrokes in the search box, each measured with the grid's repaint.
#include "bench/gui/GuiBenchmarks.h"
#include "bench/gui/ProgramWindows.h"

#include "directory/Table.h"
#include "forms/KeyPressEdit.h"
#include "forms/Unit1.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <benchmark/benchmark.h>
#include <functional>

namespace tarvik::bench {

namespace {

// Counts the iterations whose command asked for no repaint, so that a grid
// that forgets to update shows up in the figures.
class RepaintTally {
public:
    void add(bool paintedByItself) { forced_ += paintedByItself ? 0 : 1; }
    void report(benchmark::State& state) const
    {
        state.counters["forced_repaints"] = benchmark::Counter(double(forced_));
    }

private:
    long forced_ = 0;
};

// One key to the focused grid with its repaint; `restart` puts the grid
// back where the key can move again, outside the measured time.
void gridKey(benchmark::State& state, int count, int key, Qt::KeyboardModifiers modifiers,
             const std::function<bool(Table&)>& needsRestart, const std::function<void(Table&)>& restart,
             const QString& order = QString())
{
    ProgramWindows& windows = ProgramWindows::at(count);
    windows.restoreStartState();
    Table& table = windows.table();
    if (!order.isEmpty())
        windows.runAndPaint([&] { table.SetIndexFieldNames(order); });
    RepaintTally tally;
    for (auto _ : state) {
        if (needsRestart(table)) {
            state.PauseTiming();
            windows.runAndPaint([&] { restart(table); });
            state.ResumeTiming();
        }
        tally.add(windows.runAndPaint([&] { pressKey(&windows.grid(), key, modifiers); }));
    }
    tally.report(state);
    windows.restoreStartState();
}

void GridDown(benchmark::State& state, int count)
{
    gridKey(
        state, count, Qt::Key_Down, Qt::NoModifier, [](Table& t) { return t.Eof(); },
        [](Table& t) { t.First(); });
}

void GridPageDown(benchmark::State& state, int count)
{
    gridKey(
        state, count, Qt::Key_PageDown, Qt::NoModifier, [](Table& t) { return t.Eof(); },
        [](Table& t) { t.First(); });
}

// In name order each page's rows lie scattered over the stored table.
void GridPageDownByName(benchmark::State& state, int count)
{
    gridKey(
        state, count, Qt::Key_PageDown, Qt::NoModifier, [](Table& t) { return t.Eof(); },
        [](Table& t) { t.First(); }, QStringLiteral("FIO"));
}

// From the first record each time, so that every press really goes to the end.
void GridCtrlEnd(benchmark::State& state, int count)
{
    gridKey(
        state, count, Qt::Key_End, Qt::ControlModifier, [](Table&) { return true; }, [](Table& t) { t.First(); });
}

void GridCtrlHome(benchmark::State& state, int count)
{
    gridKey(
        state, count, Qt::Key_Home, Qt::ControlModifier, [](Table&) { return true; }, [](Table& t) { t.Last(); });
}

// The three sort commands of the menu in turn, from a record in the middle.
void SortFromMenu(benchmark::State& state, int count)
{
    ProgramWindows& windows = ProgramWindows::at(count);
    windows.restoreStartState();
    windows.runAndPaint([&] { windows.table().MoveToApproximatePosition(0.37); });
    TForm1& form = windows.form();
    QAction* const commands[] = {form.N13, form.N14, form.N15};
    RepaintTally tally;
    std::size_t next = 0;
    for (auto _ : state) {
        tally.add(windows.runAndPaint([&] { commands[next]->trigger(); }));
        next = (next + 1) % std::size(commands);
    }
    tally.report(state);
    windows.restoreStartState();
}

// Types `texts` into the search box one keystroke an iteration, emptying the
// box (outside the measured time) before each new text.
void searchBoxTyping(benchmark::State& state, int count, const QStringList& texts)
{
    ProgramWindows& windows = ProgramWindows::at(count);
    windows.restoreStartState();
    KeyPressEdit* box = windows.form().Edit3;
    box->setFocus();
    RepaintTally tally;
    qsizetype text = 0, typed = 0;
    box->clear();
    for (auto _ : state) {
        if (typed == texts[text].size()) {
            state.PauseTiming();
            box->clear();
            text = (text + 1) % texts.size();
            typed = 0;
            state.ResumeTiming();
        }
        const QChar c = texts[text][typed++];
        tally.add(windows.runAndPaint([&] { pressKey(box, Qt::Key_unknown, Qt::NoModifier, QString(c)); }));
    }
    tally.report(state);
    box->clear();
    windows.restoreStartState();
}

void SearchBoxName(benchmark::State& state, int count)
{
    ProgramWindows& windows = ProgramWindows::at(count);
    // People type in small letters; the lookup ignores the case.
    QStringList names;
    for (const QString& name : sampleTexts(windows.table(), QStringLiteral("FIO"), 40))
        names << name.left(8).toLower();
    searchBoxTyping(state, count, names);
}

void SearchBoxPhone(benchmark::State& state, int count)
{
    ProgramWindows& windows = ProgramWindows::at(count);
    searchBoxTyping(state, count, sampleTexts(windows.table(), QStringLiteral("NT"), 40));
}

}  // namespace

void registerBrowseBenchmarks(int count)
{
    const auto add = [count](const char* name, void (*run)(benchmark::State&, int)) {
        const std::string full = std::string(name) + "/" + std::to_string(count);
        return benchmark::RegisterBenchmark(full.c_str(), run, count)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("GridDown", GridDown);
    add("GridPageDown", GridPageDown);
    add("GridPageDownByName", GridPageDownByName);
    add("GridCtrlEnd", GridCtrlEnd);
    add("GridCtrlHome", GridCtrlHome);
    add("SortFromMenu", SortFromMenu);
    add("SearchBoxName", SearchBoxName);
    add("SearchBoxPhone", SearchBoxPhone);
}

}  // namespace tarvik::bench
