#pragma once
// The in-process window benchmarks, registered per directory size so that
// all benchmarks of one size run over the same windows.

#include <QString>
#include <QStringList>

namespace tarvik {
class Table;
}

namespace tarvik::bench {

void registerBrowseBenchmarks(int count);
void registerCommandBenchmarks(int count);

// Texts of `field` taken at `samples` places spread over the directory in
// that field's order; the table is left in primary order at its first record.
QStringList sampleTexts(Table& table, const QString& field, int samples);

}  // namespace tarvik::bench
