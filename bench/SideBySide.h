#pragma once

#include "directory/Table.h"
#include "store/TextFold.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What the side-by-side benchmarks share, on a file (bench_side) and on a
// server (bench_server_side): the grid of 20 rows, the prefixes both
// measure, one operation beside its raw statements, and the rounds that
// measure the two in one process, step by step.
namespace tarvik::bench {

inline constexpr int kGridRows = 20;
inline constexpr int kRounds = 7;

// Street beginnings matching from 4 % to 20 % of the sample town.
extern const QStringList kStreets;
// Beginnings of the smaller streets, from 1.2 % down to 0.4 % of the town:
// there a walk of the number order passes more rows per match, and gathering
// the matches costs more as the town grows. More of them than the store
// keeps plans for, so each is planned afresh.
extern const QStringList kSmallStreets;
// Two-letter name beginnings, each matching a few percent of the town.
extern const QStringList kTwoLetters;
// Name beginnings for lookups, from one letter to a whole surname.
extern const QStringList kNamePrefixes;

// One step `i` of an operation on one side: the ids it showed.
using Step = std::function<std::vector<std::int64_t>(int i)>;

double secondsOf(const std::function<void()>& work);
// An open table over `path` with a window of the grid's rows, in `order`.
std::unique_ptr<Table> openTable(const QString& path, const QString& order = {});
std::vector<std::int64_t> windowIds(const Table& table);

// One operation: `program` and `raw` each run step `i` and return the ids
// they showed (compared once, on the first step); `reps` steps per round.
// Through the shell, the program's step `i` is `shellStep(i)`, run after
// `shellSetup` with `shellReps` steps to a process (none: not measured there).
struct Operation {
    const char* name;
    int reps;
    Step program;
    Step raw;
    QString shellSetup = {};
    std::function<QString(int i)> shellStep = {};
    int shellReps = 0;
};

// The program's step of a filter switched on in the table's order: step `i`
// sets the filter `field`='prefix*' with the i-th prefix, switches it on
// and shows the window; with `thumb`, the grid's scroll-bar thumb is
// placed too.
Step filterStep(std::shared_ptr<Table> table, const QString& field, const QStringList& prefixes, bool thumb = false);
// The program's step of a lookup: Locate the i-th value and show the window.
Step locateStep(std::shared_ptr<Table> table, const QString& field, std::vector<QVariant> values,
                LocateOptions options);

// The raw step of a lookup that puts the record found on the grid's centre
// row: the rows below the key by `beforeSql`, then those from it by
// `afterSql` (each bound the key and a limit). `Raw` runs a statement with
// rows(sql, params) and gives the ids.
template <typename Raw>
Step rawLookupStep(std::shared_ptr<Raw> raw, std::vector<QVariant> values, const char* afterSql, const char* beforeSql)
{
    return [raw, values = std::move(values), afterSql, beforeSql](int i) {
        const int before = (kGridRows - 1) / 2;
        QVariant key = values[std::size_t(i) % values.size()];
        if (key.typeId() == QMetaType::QString)
            key = foldCase(key.toString());
        std::vector<std::int64_t> ids = raw->rows(beforeSql, {key, before});
        std::reverse(ids.begin(), ids.end());
        const std::vector<std::int64_t> after = raw->rows(afterSql, {key, kGridRows - before});
        ids.insert(ids.end(), after.begin(), after.end());
        return ids;
    };
}

// The seconds a step took in each round, on each side.
struct Rounds {
    std::vector<double> program, raw, ratios;
    bool sameRows = true;
};

// Measures `op` in this process: kRounds rounds of op.reps steps, the sides
// taking turns step by step, each going first in turn, so that a burst of
// load falls on both sides alike; the rows of the first step compared.
Rounds measureInProcess(const Operation& op);

// The table's head for a store of `size` records at `location`, and one
// line of it: program, raw and ratio as medians over the rounds, then the
// fastest round of each side and their ratio.
void printHead(int size, const QString& location);
void printLine(const char* name, const Rounds& rounds);

}  // namespace tarvik::bench
