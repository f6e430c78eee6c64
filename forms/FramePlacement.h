#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// Places a window by its frame: the whole window as the desktop draws it,
// title bar and borders included. A window manager frames a window only once
// it is shown, so before that its frame is taken to be its client area; the
// placement is then made once more as soon as the frame is known, and not
// again until the next placement (a move by the user stays).
// `frameTopLeft` gives where the frame's top-left goes for the frame's size.
void placeFrame(QWidget& window, std::function<QPoint(QSize frameSize)> frameTopLeft);

// Places the window's frame with its centre at the centre of `area`.
void centreFrame(QWidget& window, const QRect& area);

// Where a frame of `size` centred on `area` has its top-left.
QPoint centredTopLeft(const QRect& area, QSize size);
