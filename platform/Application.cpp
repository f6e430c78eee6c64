// One place where failures escaping event handlers end up: the error box.
#include "platform/Application.h"

#include "platform/MessageBoxes.h"
#include "errors/Error.h"

#include <QStringList>
#include <QTimer>
#include <exception>

namespace tarvik {

namespace {

// The message of the exception being handled; call only inside a catch block.
QString currentFailureMessage()
{
    try {
        throw;
    } catch (const Error& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка");
    }
}

// The error box runs a nested event loop, in which the same handler may fail
// again (a paint that throws fails on every repaint). One box is shown at a
// time: a failure arriving meanwhile waits for it, and a repeat of a message
// already shown or waiting is not queued twice.
class FailureReport {
public:
    void show(const QString& message)
    {
        if (showing_) {
            if (message != current_ && !waiting_.contains(message))
                waiting_.append(message);
            return;
        }
        showing_ = true;
        current_ = message;
        struct Reset {
            FailureReport& report;
            ~Reset() { report.showing_ = false; report.current_.clear(); }
        } reset{*this};
        ShowErrorBox(current_);
        while (!waiting_.isEmpty()) {
            current_ = waiting_.takeFirst();
            ShowErrorBox(current_);
        }
    }

private:
    bool showing_ = false;
    QString current_;
    QStringList waiting_;
};

FailureReport& failureReport()
{
    static FailureReport report;
    return report;
}

// Events during which a window is being shown, laid out or painted: a
// nested event loop there would run while the window is half made, so a
// failure is shown once the event loop is back.
bool drawsWindow(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::Hide:
    case QEvent::HideToParent:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Expose:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::LayoutRequest:
    case QEvent::PlatformSurface:
    case QEvent::WinIdChange:
        return true;
    default:
        return false;
    }
}

QStringList& laterMessages()
{
    static QStringList waiting;
    return waiting;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Only the plain name: a display name would be appended to every
    // window caption ("Warning — Tarvik"), and the captions are fixed texts.
    setApplicationName(QStringLiteral("Tarvik"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    QString failure;
    const QEvent::Type type = event->type();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure = currentFailureMessage();
    }
    // Shown outside the catch block, so the exception is gone while the box waits.
    if (drawsWindow(type))
        reportLater(failure);
    else
        failureReport().show(failure);
    return true;
}

void reportLater(const QString& message)
{
    QStringList& waiting = laterMessages();
    if (waiting.contains(message))
        return;
    waiting.append(message);
    QTimer::singleShot(0, QCoreApplication::instance(), [message] {
        laterMessages().removeOne(message);
        failureReport().show(message);
    });
}

bool reportFailures(const std::function<void()>& handler)
{
    QString failure;
    try {
        handler();
        return true;
    } catch (...) {
        failure = currentFailureMessage();
    }
    failureReport().show(failure);
    return false;
}

}  // namespace tarvik
