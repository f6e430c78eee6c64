#pragma once
// The program's windows over one sample directory, made in the start-up
// order (without the splash) and with the main window shown and painted, for
// benchmarks that drive the windows in-process.

#include "bench/gui/GuiBench.h"

#include <QTemporaryDir>
#include <memory>

class TForm1;

namespace tarvik {
class DBGrid;
class Table;
}

namespace tarvik::bench {

class ProgramWindows {
public:
    // The windows over a private copy of the cached directory of `count`
    // subscribers: commands that add and delete leave the cache as it was.
    explicit ProgramWindows(int count);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // The windows at `count`, made when the last ones were at another size.
    static ProgramWindows& at(int count);
    // Closes the windows made by at().
    static void closeAll();

    int count() const { return count_; }
    TForm1& form() const;
    Table& table() const;
    DBGrid& grid() const;
    const PaintCounter& gridPaints() const { return *gridPaints_; }

    // Back to the state start-up leaves: primary order, no filter, first
    // record, the grid focused and painted.
    void restoreStartState();

    // Runs `command`, then lets the window settle and paints the grid.
    // Returns false when the grid had to be forced to repaint (no update was
    // asked for).
    template <typename Command>
    bool runAndPaint(Command&& command)
    {
        const int before = gridPaints_->count();
        command();
        return settleAndPaint(gridViewport(), *gridPaints_, before);
    }

private:
    QWidget* gridViewport() const;

    int count_;
    QTemporaryDir folder_;
    QByteArray previousPhones_;
    std::unique_ptr<Table> directory_;  // outlives the window, as in the program
    std::unique_ptr<TForm1> form_;
    PaintCounter* gridPaints_ = nullptr;  // Owned by the grid's viewport.
};

}  // namespace tarvik::bench
