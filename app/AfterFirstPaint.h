#pragma once

#include <functional>

class QWidget;

namespace tarvik {

// Runs `work` once from the event loop, right after `window` has painted for
// the first time (and so after its children have).
void afterFirstPaint(QWidget* window, std::function<void()> work);

}  // namespace tarvik
