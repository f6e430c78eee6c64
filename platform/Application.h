#pragma once

#include <QApplication>
#include <functional>

namespace tarvik {

// The application object. Any failure escaping an event handler is caught
// here, in one place, and shown in the error box; the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `handler`, showing a failure in the error box instead of passing it
// on: for handlers invoked outside notify() (modal loops of our own).
// False when it failed.
bool reportFailures(const std::function<void()>& handler);

// Shows `message` in the error box once the event loop is free again: for
// what is found while a window is being shown or painted, where the box's
// own event loop must not run. A message already waiting is not queued twice.
void reportLater(const QString& message);

}  // namespace tarvik
