// Not a test: shows windows on a real display and saves pictures of them for a
// person to look at. The scripts beside it run it under a virtual display:
//   tarvik_shots info|dialogs|edit OUTPUT_DIR
#include "shots/Shots.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>

#include <cstdio>
#include <functional>
#include <map>

namespace tarvik::shots {

namespace {

// Runs one picture set named on the command line and turns the result into an exit code. The set
// shows its windows, lets settle run the event loop so that they get painted, and saves through
// save and saveDesktop. Both pass their result to report, which counts failures here, so one
// unwritable picture does not stop the others and main still returns 1 at the end.
int failures = 0;

void report(bool saved, const QString& path)
{
    if (!saved) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        ++failures;
    }
}

}  // namespace

void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // Events must be processed while waiting, since a plain sleep would leave the windows
    // unpainted. The clock is checked between rounds, so the wait can run somewhat over.
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void save(QWidget& widget, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    report(widget.grab().save(path), path);
}

void saveDesktop(const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    // Window id 0 stands for the whole screen.
    report(QGuiApplication::primaryScreen()->grabWindow(0).save(path), path);
}

void saveWithDesktop(QWidget& window, const QDir& folder, const QString& name)
{
    settle(400);
    save(window, folder, name);
    saveDesktop(folder, name + QStringLiteral("-desktop"));
}

}  // namespace tarvik::shots

int main(int argc, char** argv)
{
    using namespace tarvik::shots;
    const std::map<QString, std::function<void(const QDir&)>> sets = {
        {QStringLiteral("info"), infoScreens},
        {QStringLiteral("dialogs"), dialogs},
        {QStringLiteral("edit"), gridAndEditDialog},
    };
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    // Qt has already taken its own options out of the list, so three entries mean program, set and
    // folder. With any other count the lookup is skipped and arguments[1] is not touched.
    const auto set = arguments.size() == 3 ? sets.find(arguments[1]) : sets.end();
    if (set == sets.end()) {
        std::fprintf(stderr, "usage: tarvik_shots info|dialogs|edit OUTPUT_DIR\n");
        return 2;
    }
    const QDir folder(arguments[2]);
    if (!folder.exists()) {
        std::fprintf(stderr, "no folder %s\n", qPrintable(arguments[2]));
        return 2;
    }
    tarvik::registerFontSubstitutions();
    set->second(folder);
    // 1 means that pictures failed to save; 2 is kept for wrong arguments or a missing folder.
    return failures == 0 ? 0 : 1;
}
