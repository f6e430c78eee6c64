/*
 * Builds the list of sizes and locations to measure from the first source that applies: a server,
 * a folder of ready files, or stores generated on the spot. The server wins when both environment
 * variables are set. Only the last source writes stores, into one scratch folder that lives as
 * long as the process.
 */
#include "bench/BenchStores.h"

#include "tools/phonesdb/CommandLine.h"
#include "tools/phonesdb/StoreFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvik::bench {

QString scratchFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

std::vector<BenchStore> benchStores()
{
    const QString cache = qEnvironmentVariable("TARVIK_BENCH_STORES");
    const QString server = qEnvironmentVariable("TARVIK_BENCH_SERVER");
    std::vector<BenchStore> stores;
    if (!server.isEmpty()) {
        // bench/run-server fills one schema per size on its private server,
        // the sizes it was asked for.
        QStringList sizes = qEnvironmentVariable("TARVIK_BENCH_SERVER_SIZES").split(u' ', Qt::SkipEmptyParts);
        if (sizes.isEmpty())
            sizes = QStringList{QStringLiteral("1000"), QStringLiteral("100000"), QStringLiteral("1000000"),
                                QStringLiteral("10000000")};
        // Size 1000 gives the server string plus options='-csearch_path=phones_1000', so
        // unqualified table names resolve in that schema.
        for (const QString& size : sizes)
            stores.push_back({size.toInt(), server + QStringLiteral(" options='-csearch_path=phones_%1'").arg(size)});
        return stores;
    }
    if (!cache.isEmpty()) {
        for (int size : {1000, 100000, 1000000, 10000000}) {
            const QString path = QDir(cache).filePath(QStringLiteral("phones-%1.sqlite").arg(size));
            // A size without a file is skipped, not generated, so the list may come back empty.
            if (QFileInfo::exists(path))
                stores.push_back({size, path});
        }
        return stores;
    }
    for (int size : {1000, 100000}) {
        const QString path = QDir(scratchFolder()).filePath(QStringLiteral("phones-%1.sqlite").arg(size));
        phonesdb::writeSampleStore(path, size, phonesdb::kDefaultSampleSeed);
        stores.push_back({size, path});
    }
    return stores;
}

}  // namespace tarvik::bench
