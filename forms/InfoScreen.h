#pragma once

class QEvent;
class QObject;
class QWidget;

// What the information screens (author, About, licence, splash) share.

// Moves the screen so that its client area stands in the middle of the
// desktop's available area.
void centreOnDesktop(QWidget& screen);

// A click is a left-button release over the control that was pressed:
// true when `event`, sent to `control`, is one.
bool isClickOn(const QObject* control, const QEvent* event);
