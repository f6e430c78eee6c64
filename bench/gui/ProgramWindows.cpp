/*
 * Runs the program's real windows inside the benchmark process, over a temporary copy of a cached
 * sample directory. The constructor points TARVIK_DB_PHONES at the copy, builds the table and the
 * windows, and returns once the grid has painted rows; the destructor undoes this in reverse.
 * Benchmarks reach the windows through at(), which keeps one set and rebuilds it when the size
 * changes.
 */
#include "bench/gui/ProgramWindows.h"

#include "app/Startup.h"
#include "directory/Table.h"
#include "forms/OtherWindows.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace tarvik::bench {

namespace {

// The slot that at() fills and closeAll() empties. It is static, so windows still in it when main
// returns would outlive main's application object.
std::unique_ptr<ProgramWindows>& current()
{
    static std::unique_ptr<ProgramWindows> windows;
    return windows;
}

void copyStore(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
    // A journal left beside the cached store holds part of its content.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = from + QLatin1String(suffix);
        if (QFile::exists(side) && !QFile::copy(side, to + QLatin1String(suffix)))
            throw std::runtime_error("cannot copy " + side.toStdString());
    }
}


}  // namespace

ProgramWindows::ProgramWindows(int count) : count_(count)
{
    if (!folder_.isValid())
        throw std::runtime_error("no temporary folder");
    const QString store = QDir(folder_.path()).filePath(QStringLiteral("phones.sqlite"));
    copyStore(cachedStore(count), store);
    previousPhones_ = qgetenv("TARVIK_DB_PHONES");
    qputenv("TARVIK_DB_PHONES", QFile::encodeName(store));

    // The start-up order of the program, without the splash.
    directory_ = tarvik::makeDirectoryTable();
    form_ = std::make_unique<TForm1>(*directory_);
    Form1 = form_.get();
    makeEveryWindow(Form1);

    // Attached before show(), so that the first paint is counted too.
    gridPaints_ = new PaintCounter(gridViewport());
    form_->show();
    form_->activateWindow();
    const QDeadlineTimer deadline(10000);
    // A paint alone is not enough, since the grid may paint before it has rows. Each pass handles
    // events for up to about 10 ms, and the wait gives up after 10 seconds.
    while (gridPaints_->count() == 0 || table().WindowRowCount() == 0) {
        if (deadline.hasExpired())
            throw std::runtime_error("the grid was never painted with rows");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    restoreStartState();
}

ProgramWindows::~ProgramWindows()
{
    // The form goes first because it was built on *directory_, which is destroyed only after this
    // body ends.
    form_->close();
    form_.reset();
    tarvik::forgetWindows();
    if (previousPhones_.isEmpty())
        qunsetenv("TARVIK_DB_PHONES");
    else
        qputenv("TARVIK_DB_PHONES", previousPhones_);
}

ProgramWindows& ProgramWindows::at(int count)
{
    std::unique_ptr<ProgramWindows>& windows = current();
    if (!windows || windows->count() != count) {
        // The old set must be gone before the new one is made: its destructor resets
        // TARVIK_DB_PHONES and calls forgetWindows(), which would otherwise hit the new set.
        windows.reset();
        windows = std::make_unique<ProgramWindows>(count);
    }
    return *windows;
}

void ProgramWindows::closeAll()
{
    current().reset();
}

TForm1& ProgramWindows::form() const
{
    return *form_;
}

Table& ProgramWindows::table() const
{
    return *form_->Table1;
}

DBGrid& ProgramWindows::grid() const
{
    return *form_->DBGrid1;
}

QWidget* ProgramWindows::gridViewport() const
{
    return form_->DBGrid1->viewport();
}

void ProgramWindows::restoreStartState()
{
    Table& t = table();
    // A pending edit is dropped before the filter and order change.
    if (t.State() != TableState::Browse)
        t.Cancel();
    t.SetFiltered(false);
    t.SetIndexFieldNames(QString());
    t.First();
    grid().setFocus();
    // The empty command only settles the window, so repaints caused by the reset are not left for
    // the next measurement.
    runAndPaint([] {});
}

}  // namespace tarvik::bench
