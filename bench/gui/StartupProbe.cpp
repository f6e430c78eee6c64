// The program started as a user starts it (splash wait skipped), for
// benchmarks that need a process of its own: it writes a line the moment the
// main window's grid has painted its first rows, then does what its mode asks
// and closes the main window.
//   tarvik_gui_probe paint    start-up only
//   tarvik_gui_probe browse   then keys, orders, searches and a filter
//   tarvik_gui_probe export   then the whole view to the clipboard, and
//                             its Windows-1251 form read as another program
//                             reads it
// Output lines: "painted <ms since main>", "export <ms>", "clipboard
// <bytes of UTF-8> <bytes of Windows-1251>", "before-export peak=<kB>",
// "memory anon=<kB> file=<kB>" (resident now), "done".
// The directory is the one TARVIK_DB_PHONES names.
#include "bench/gui/GuiBench.h"

#include "app/Startup.h"
#include "directory/Table.h"
#include "forms/KeyPressEdit.h"
#include "forms/OtherWindows.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit5.h"
#include "platform/Application.h"
#include "widgets/Cp1251LineEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sees every event of the application; calls back once the grid's first
// paint with rows is over.
class FirstGridPaint : public QObject {
public:
    explicit FirstGridPaint(std::function<void()> painted) : painted_(std::move(painted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && Form1 && Form1->DBGrid1
            && watched == Form1->DBGrid1->viewport() && Form1->Table1->WindowRowCount() > 0) {
            seen_ = true;
            // Queued: runs once this paint and its flush are done.
            QTimer::singleShot(0, qApp, painted_);
        }
        return false;
    }

private:
    std::function<void()> painted_;
    bool seen_ = false;
};

void settle()
{
    QCoreApplication::processEvents();
}

void keys(QWidget* target, int key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int i = 0; i < times; ++i) {
        tarvik::bench::pressKey(target, key, modifiers);
        settle();
    }
}

void type(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        tarvik::bench::pressKey(target, Qt::Key_unknown, Qt::NoModifier, QString(c));
        settle();
    }
}

// What a user does in a few minutes of looking things up.
void browse(TForm1& form)
{
    QWidget* grid = form.DBGrid1;
    grid->setFocus();
    keys(grid, Qt::Key_Down, 200);
    keys(grid, Qt::Key_PageDown, 50);
    keys(grid, Qt::Key_End, 1, Qt::ControlModifier);
    keys(grid, Qt::Key_PageUp, 50);
    keys(grid, Qt::Key_Home, 1, Qt::ControlModifier);
    for (QAction* order : {form.N13, form.N14, form.N15}) {
        order->trigger();
        settle();
        keys(grid, Qt::Key_PageDown, 50);
        keys(grid, Qt::Key_End, 1, Qt::ControlModifier);
        keys(grid, Qt::Key_PageUp, 20);
    }
    form.Edit3->setFocus();
    type(form.Edit3, QStringLiteral("петров"));
    form.Edit3->clear();
    type(form.Edit3, QStringLiteral("2345"));
    form.Edit3->clear();
    TForm5* search = form.SearchDialog();
    search->Edit1->setText(QStringLiteral("ив"));
    search->Button1Click();
    settle();
    keys(grid, Qt::Key_PageDown, 50);
    keys(grid, Qt::Key_End, 1, Qt::ControlModifier);
    form.N18Click();
    settle();
}

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The most memory resident so far.
QByteArray peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "peak=0";
    for (const QByteArray& entry : status.readAll().split('\n')) {
        if (entry.startsWith("VmHWM:"))
            return "peak=" + entry.mid(6).trimmed().split(' ').value(0);
    }
    return "peak=0";
}

// The clipboard's two forms: the one it keeps, and the one encoded when
// another program asks for it (the request reaches this process, which
// encodes it then).
QByteArray clipboardForms()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return "clipboard 0 0";
    const qsizetype utf8 = data->data(QStringLiteral("text/plain")).size();
    const qsizetype windows1251 = data->data(QStringLiteral("text/plain;charset=windows-1251")).size();
    return "clipboard " + QByteArray::number(utf8) + ' ' + QByteArray::number(windows1251);
}

// The resident memory now, heap and file pages apart: the store's file is
// read through a memory map, and its pages count as resident once touched.
QByteArray residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    QByteArray line = "memory";
    if (!status.open(QIODevice::ReadOnly))
        return line;
    for (const QByteArray& entry : status.readAll().split('\n')) {
        if (entry.startsWith("RssAnon:") || entry.startsWith("RssFile:")) {
            const QByteArray kilobytes = entry.mid(8).trimmed().split(' ').value(0);
            line += ' ' + entry.left(7).mid(3).toLower() + '=' + kilobytes;
        }
    }
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    const Clock::time_point entered = Clock::now();
    using namespace tarvik::bench;
    useOffscreenPlatform();
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("paint");
    if (mode != "paint" && mode != "browse" && mode != "export") {
        std::fprintf(stderr, "usage: tarvik_gui_probe paint|browse|export\n");
        return 2;
    }
    tarvik::Application application(argc, argv);
    answerBoxesAndKeepLayouts();

    FirstGridPaint watcher([&] {
        say("painted " + QByteArray::number(millisecondsSince(entered), 'f', 2));
        if (mode == "browse") {
            browse(*Form1);
        } else if (mode == "export") {
            // Through its button, as the user runs it.
            TForm10* exporter = Form1->ExportDialog();
            if (QPushButton* run = exporter->findChild<QPushButton*>(QStringLiteral("Button1"))) {
                say("before-export " + peakMemory());
                const Clock::time_point started = Clock::now();
                run->click();
                say("export " + QByteArray::number(millisecondsSince(started), 'f', 2));
                say(clipboardForms());
            } else {
                std::fputs("the export dialog has no button Button1\n", stderr);
            }
        }
        say(residentMemory());
        say("done");
        Form1->close();
    });
    application.installEventFilter(&watcher);

    tarvik::StartupOptions options;
    options.waitForSplash = false;
    return tarvik::runProgram(options);
}
