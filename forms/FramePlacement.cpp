// Window placement by the frame, made again once the window manager has
// framed the window.
#include "forms/FramePlacement.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Kept with its window: the last placement, until the frame is known.
class FramePlacement : public QObject {
public:
    explicit FramePlacement(QWidget& window) : QObject(&window), window_(window)
    {
        setObjectName(QStringLiteral("framePlacement"));
        window.installEventFilter(this);
    }

    void place(std::function<QPoint(QSize)> frameTopLeft)
    {
        // The rule is kept, not just its result, because the frame's size may change once the
        // window is shown and the position must then be worked out again.
        rule_ = std::move(frameTopLeft);
        apply();
        awaitingFrame_ = !frameKnown();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_ || !awaitingFrame_)
            return false;
        switch (event->type()) {
        // Hiding ends the wait, so a later showing does not move the window by an old rule.
        case QEvent::Hide:
            awaitingFrame_ = false;
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            if (frameKnown()) {
                // Cleared before apply, whose move can send a Move event straight back into this
                // filter and would otherwise place the window again.
                awaitingFrame_ = false;
                apply();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A frame equal in size to the client area counts as not yet known.
    bool frameKnown() const { return window_.frameGeometry().size() != window_.size(); }
    void apply() { window_.move(rule_(window_.frameGeometry().size())); }

    QWidget& window_;
    std::function<QPoint(QSize)> rule_;
    bool awaitingFrame_ = false;
};

}  // namespace

void placeFrame(QWidget& window, std::function<QPoint(QSize frameSize)> frameTopLeft)
{
    // One helper per window, found by its name: a new placement replaces the previous rule instead
    // of competing with it.
    auto* placement = window.findChild<FramePlacement*>(QStringLiteral("framePlacement"), Qt::FindDirectChildrenOnly);
    if (!placement)
        placement = new FramePlacement(window);  // Owned by the window.
    placement->place(std::move(frameTopLeft));
}

void centreFrame(QWidget& window, const QRect& area)
{
    placeFrame(window, [area](QSize frameSize) { return centredTopLeft(area, frameSize); });
}

QPoint centredTopLeft(const QRect& area, QSize size)
{
    // For a 40 by 20 frame on a 100 by 100 area at the origin, the centre is (49, 49) and the
    // result (30, 40).
    QRect place(QPoint(), size);
    place.moveCenter(area.center());
    return place.topLeft();
}
