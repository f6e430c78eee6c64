/*
 * Prints progress lines for a long job on standard error, spaced by rows done and muted while the
 * job is young.
 */
#include "tools/phonesdb/Progress.h"

#include <cstdio>

namespace tarvik::phonesdb {

Progress::Progress(QString what, std::int64_t total, std::int64_t step)
    : what_(std::move(what)), total_(total), step_(step), nextReport_(step)
{
    clock_.start();
}

void Progress::advance(std::int64_t done)
{
    if (done < nextReport_)
        return;
    // Moves to the next multiple of step_ above `done`: with a step of 100000, 250000 gives
    // 300000. This happens before the clock is checked, so a call that comes too early waits for
    // the next step.
    nextReport_ = done + step_ - done % step_;
    if (clock_.elapsed() < 1000)
        return;
    const QString line = total_ > 0 ? QStringLiteral("%1: записей %2 из %3\n").arg(what_).arg(done).arg(total_)
                                    : QStringLiteral("%1: записей %2\n").arg(what_).arg(done);
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void Progress::stage(const QString& text)
{
    // A total below one step, 0 included, keeps the stage silent during the first second; a larger
    // total announces it at once.
    if (clock_.elapsed() < 1000 && total_ < step_)
        return;
    std::fputs(QStringLiteral("%1: %2\n").arg(what_, text).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace tarvik::phonesdb
