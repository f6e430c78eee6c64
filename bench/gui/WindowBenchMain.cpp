// The in-process window benchmarks: the program's windows over the sample
// directories, driven through their handlers on the offscreen platform.
// Usage: bench_gui_windows [--stores=DIR] [Google Benchmark options]
#include "bench/gui/GuiBench.h"
#include "bench/gui/GuiBenchmarks.h"
#include "bench/gui/ProgramWindows.h"

#include "directory/Field.h"
#include "directory/Table.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/WheelMessage.h"

#include <benchmark/benchmark.h>

namespace tarvik::bench {

QStringList sampleTexts(Table& table, const QString& field, int samples)
{
    QStringList texts;
    const FieldId id = table.FieldByName(field).id;
    table.SetIndexFieldNames(field);
    for (int i = 0; i < samples; ++i) {
        table.MoveToApproximatePosition((i + 0.5) / samples);
        const QString text = table.FieldText(id);
        if (!text.isEmpty())
            texts << text;
    }
    table.SetIndexFieldNames(QString());
    table.First();
    if (texts.isEmpty())
        texts << QStringLiteral("1");
    return texts;
}

}  // namespace tarvik::bench

int main(int argc, char** argv)
{
    using namespace tarvik::bench;
    useOffscreenPlatform();
    takeStoreFolderArgument(argc, argv);
    tarvik::Application application(argc, argv);
    // What the program's start-up sets before any window exists.
    QCoreApplication::setApplicationName(QStringLiteral("Tarvik"));
    tarvik::installWheelMessage();
    tarvik::registerFontSubstitutions();
    answerBoxesAndKeepLayouts();

    benchmark::Initialize(&argc, argv);
    // Size by size, so that each set of windows is made once.
    for (const int count : directorySizes()) {
        registerBrowseBenchmarks(count);
        registerCommandBenchmarks(count);
    }
    benchmark::RunSpecifiedBenchmarks();
    ProgramWindows::closeAll();
    benchmark::Shutdown();
    return 0;
}
