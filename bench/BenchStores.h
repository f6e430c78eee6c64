#pragma once

#include <QString>
#include <vector>

namespace tarvik::bench {

struct BenchStore {
    int size;
    QString path;
};

// The stores to measure: $TARVIK_BENCH_STORES/phones-<size>.sqlite for each
// size there (bench/run makes them with `phonesdb sample`); without it,
// small stores generated into a temporary folder for a quick run. With
// $TARVIK_BENCH_SERVER, the server directories that bench/run-server made:
// one schema phones_<size> for each size in $TARVIK_BENCH_SERVER_SIZES
// (10^3 .. 10^7 when unset).
std::vector<BenchStore> benchStores();

// A folder for stores the benchmarks write; removed at exit.
QString scratchFolder();

}  // namespace tarvik::bench
