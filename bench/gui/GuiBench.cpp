/*
 * Supplies the benchmarks with a store to open, simulated keys, unattended message boxes and
 * repaint detection. A store folder taken from the command line outranks the environment, so the
 * argument has to be parsed before the first store is looked up. Stores are generated once per
 * record count and reused by later runs. Box answers and paint events feed running counts, which
 * callers compare before and after a command.
 */
#include "bench/gui/GuiBench.h"

#include "platform/KeyboardLayouts.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>

namespace tarvik::bench {

namespace {

QString& chosenStoreFolder()
{
    static QString folder;
    return folder;
}

int answered = 0;

}  // namespace

const std::vector<int>& directorySizes()
{
    static const std::vector<int> sizes{1000, 1000000};
    return sizes;
}

void takeStoreFolderArgument(int& argc, char** argv)
{
    static const char prefix[] = "--stores=";
    // Kept arguments are compacted in place: kept never exceeds i, so no unread argument is
    // overwritten, and argv[0] stays.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        // sizeof counts the terminating zero, so the prefix is 10 - 1 = 9 characters, and
        // "--stores=/tmp/s" gives "/tmp/s".
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0)
            chosenStoreFolder() = QString::fromLocal8Bit(argv[i] + sizeof prefix - 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

QString storeCacheFolder()
{
    if (!chosenStoreFolder().isEmpty())
        return chosenStoreFolder();
    // The same folder bench/run keeps its stores in.
    for (const char* variable : {"TARVIK_BENCH_STORES", "TARVIK_BENCH_CACHE"}) {
        const QString folder = qEnvironmentVariable(variable);
        if (!folder.isEmpty())
            return folder;
    }
    const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    return (cacheHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : cacheHome)
           + QStringLiteral("/tarvik-bench");
}

QString cachedStore(int count)
{
    const QString folder = storeCacheFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("phones-%1.sqlite").arg(count));
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(folder);
    // Made beside its final name so that an interrupted run leaves no half store.
    const QString partial = path + QStringLiteral(".part");
    // A leftover from an interrupted run would otherwise be there when the tool starts.
    QFile::remove(partial);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(PHONESDB_PATH), {QStringLiteral("sample"), QStringLiteral("--db"), partial,
                                               QStringLiteral("--count"), QString::number(count)});
    // The wait has no time limit, as a large store may take long. QFile::rename does not
    // overwrite, so this also throws if the final file has appeared meanwhile.
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0
        || !QFile::rename(partial, path))
        throw std::runtime_error("phonesdb sample failed for " + path.toStdString());
    return path;
}

void useOffscreenPlatform()
{
    // Qt reads this when the application object is constructed, so call it earlier; a platform
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void answerBoxesAndKeepLayouts()
{
    KeyboardLayouts::setCurrent(std::make_unique<InProcessLayouts>());
    setBoxAnswerer([](const BoxRequest& request) {
        ++answered;
        return BoxReply{request.kind == BoxRequest::Kind::WarningYesNo ? BoxAnswer::Yes : BoxAnswer::Ok, {}};
    });
}

int boxesAnswered()
{
    return answered;
}

double peakMemoryMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // This is the high-water mark of the whole process: it never falls, so earlier benchmarks
    // count too.
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

PaintCounter::PaintCounter(QWidget* watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++count_;
    // False lets the event go on to the widget, which still paints.
    return false;
}

bool settleAndPaint(QWidget* widget, const PaintCounter& paints, int paintsBefore)
{
    QCoreApplication::processEvents();
    if (paints.count() > paintsBefore)
        return true;
    // No paint came from the command itself, so one is forced to keep its cost in the measured
    // time.
    widget->repaint();
    return false;
}

}  // namespace tarvik::bench
