#pragma once
// What the window benchmarks share: the sample directories they run over,
// answered message boxes, key presses, paint counting and peak memory.

#include <QObject>
#include <QString>
#include <Qt>
#include <vector>

class QWidget;

namespace tarvik::bench {

// The sizes every window benchmark runs at.
const std::vector<int>& directorySizes();

// The folder where sample directories are kept between runs, the one
// bench/run uses: --stores=DIR on the command line (removed from argv), else
// TARVIK_BENCH_STORES, else TARVIK_BENCH_CACHE, else
// ${XDG_CACHE_HOME:-~/.cache}/tarvik-bench.
QString storeCacheFolder();
void takeStoreFolderArgument(int& argc, char** argv);

// The cached sample directory of `count` subscribers; made with
// `phonesdb sample` when it is not there yet.
QString cachedStore(int count);

// The offscreen platform unless the caller chose one.
void useOffscreenPlatform();

// Every warning answered Yes, every other box OK, nothing shown; and a
// keyboard-layout list of our own so that no benchmark switches the session's
// layouts.
void answerBoxesAndKeepLayouts();
int boxesAnswered();

// Peak resident memory of this process so far, in megabytes.
double peakMemoryMegabytes();

// One key press (and its character, if any) delivered to `target` as the
// window would deliver it.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {});

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched);
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count_ = 0;
};

// Delivers what is pending (posted events, zero timers, the repaint they
// asked for); if the widget has not painted since `paintsBefore`, forces its
// repaint. Returns whether it painted without being forced.
bool settleAndPaint(QWidget* widget, const PaintCounter& paints, int paintsBefore);

}  // namespace tarvik::bench
