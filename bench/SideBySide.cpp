/*
 * Runs a program step and a raw step of the same operation in turn, times both and prints them as
 * one line of a table. The step makers capture a shared table that stays open between calls, so
 * each call pays for the operation and not for opening. Measuring first runs step 0 of both sides
 * untimed to compare their ids, then collects per-round means that the printing turns into medians
 * and minima. Step numbers pick the prefix or value, so both sides must be given the same one.
 */
#include "bench/SideBySide.h"

#include "store/open/OpenStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

namespace tarvik::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Takes a copy, so sorting leaves the caller's rounds in order. The list must not be empty; with 7
// rounds index 3 is the true middle, while an even count would give the upper of the two middle
// values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 0.00125 s prints as "1.25 ms", 0.00042 s as "420.0 us".
QString figure(double seconds)
{
    if (seconds >= 1e-3)
        return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 2);
    return QStringLiteral("%1 us").arg(seconds * 1e6, 0, 'f', 1);
}

}  // namespace

const QStringList kStreets = {QStringLiteral("УЛ. Л"), QStringLiteral("УЛ. М"), QStringLiteral("УЛ. Г"),
                              QStringLiteral("УЛ. С"), QStringLiteral("УЛ. К"), QStringLiteral("УЛ. Ш")};
const QStringList kSmallStreets = {QStringLiteral("Б-Р МА"), QStringLiteral("ПЛ. ТР"), QStringLiteral("УЛ. ДР"),
                                   QStringLiteral("Б-Р ЧА"), QStringLiteral("УЛ. ЛУ"), QStringLiteral("УЛ. ЮБ")};
const QStringList kTwoLetters = QStringLiteral(
    "ИВ ПЕ СИ КУ СМ ПО ВА СО МИ НО ФЁ МО ВО АЛ ЛЕ СЕ ЕГ ПА КО СТ НИ ОР АН МА ЗА БО ЯК ГР РО ФР")
                                    .split(u' ');
const QStringList kNamePrefixes = QStringLiteral("ива пет сидоров кузнецова смир я ёлк ковал").split(u' ');

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<Table> openTable(const QString& path, const QString& order)
{
    auto table = std::make_unique<Table>(openStore);
    table->SetDatabasePath(path);
    table->SetWindowSize(kGridRows);
    table->Open();
    // An empty order leaves the table in the one it opened with; any other is applied to the open
    // table, within the time of a caller that measures this function.
    if (!order.isEmpty())
        table->SetIndexFieldNames(order);
    return table;
}

std::vector<std::int64_t> windowIds(const Table& table)
{
    std::vector<std::int64_t> ids;
    for (int row = 0; row < table.WindowRowCount(); ++row)
        ids.push_back(table.WindowRow(row).id);
    return ids;
}

Step filterStep(std::shared_ptr<Table> table, const QString& field, const QStringList& prefixes, bool thumb)
{
    return [table, field, prefixes, thumb](int i) {
        // Step numbers grow past the list, so they wrap around; an empty list would divide by
        // zero.
        const QString prefix = prefixes[i % prefixes.size()];
        // Once filtered, each new text is switched on as it is set.
        table->SetFilter(QStringLiteral("%1='%2*'").arg(field, prefix));
        if (!table->Filtered())
            table->SetFiltered(true);
        // The grid places its scroll bar's thumb once the rows are shown.
        if (thumb && table->ApproximatePosition() < 0)
            return std::vector<std::int64_t>{};
        return windowIds(*table);
    };
}

Step locateStep(std::shared_ptr<Table> table, const QString& field, std::vector<QVariant> values,
                LocateOptions options)
{
    return [table, field, values = std::move(values), options](int i) {
        table->Locate(field, values[std::size_t(i) % values.size()], options);
        return windowIds(*table);
    };
}

Rounds measureInProcess(const Operation& op)
{
    Rounds rounds;
    const std::vector<std::int64_t> mine = op.program(0), theirs = op.raw(0);
    // Compared as sets, so order and repeats do not count; steps that return no ids on both sides
    // pass as equal.
    rounds.sameRows =
        std::set<std::int64_t>(mine.begin(), mine.end()) == std::set<std::int64_t>(theirs.begin(), theirs.end());
    for (int round = 0; round < kRounds; ++round) {
        double p = 0, r = 0;
        for (int k = 0; k < op.reps; ++k) {
            // Numbering runs on across rounds: with 20 steps, round 2 starts at step 40. An even
            // count also lets a step pair that changes and restores a record finish within its
            // round.
            const int step = round * op.reps + k;
            if (k % 2 == 0) {
                p += secondsOf([&] { op.program(step); });
                r += secondsOf([&] { op.raw(step); });
            } else {
                r += secondsOf([&] { op.raw(step); });
                p += secondsOf([&] { op.program(step); });
            }
        }
        p /= op.reps;
        r /= op.reps;
        rounds.program.push_back(p);
        rounds.raw.push_back(r);
        // Kept per round because the median of these ratios can differ from the ratio of the two
        // medians.
        rounds.ratios.push_back(p / r);
    }
    return rounds;
}

void printHead(int size, const QString& location)
{
    std::printf("\n%d subscribers (%s)\n", size, qPrintable(location));
    std::printf("%-52s %12s %12s %7s %12s %12s %7s\n", "operation", "program", "raw", "ratio", "best program",
                "best raw", "ratio");
}

void printLine(const char* name, const Rounds& rounds)
{
    // The fastest round of each side, what it costs when nothing else runs,
    // beside the medians.
    const double bestProgram = *std::min_element(rounds.program.begin(), rounds.program.end());
    // The two minima may come from different rounds, so their ratio need not match any round's.
    const double bestRaw = *std::min_element(rounds.raw.begin(), rounds.raw.end());
    std::printf("%-52s %12s %12s %6.1fx %12s %12s %6.1fx%s\n", name, qPrintable(figure(median(rounds.program))),
                qPrintable(figure(median(rounds.raw))), median(rounds.ratios), qPrintable(figure(bestProgram)),
                qPrintable(figure(bestRaw)), bestProgram / bestRaw, rounds.sameRows ? "" : "  (rows differ)");
    // Shows each line as soon as its operation is measured, even when output goes to a pipe or
    // file.
    std::fflush(stdout);
}

}  // namespace tarvik::bench
