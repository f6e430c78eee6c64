#pragma once

// For the disabled tests that show windows on a real display and save
// pictures of them for a person to look at.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace tarvik::shots {

// Lets the event loop run for a while, so that windows are laid out and painted.
inline void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Saves the window as NAME.png once it has settled, and the whole desktop as
// NAME-desktop.png, to see where the window stands.
inline void saveWithDesktop(QWidget& window, const QDir& folder, const QString& name)
{
    settle(400);
    EXPECT_TRUE(window.grab().save(folder.filePath(name + QStringLiteral(".png"))));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath(name + QStringLiteral("-desktop.png"))));
}

}  // namespace tarvik::shots
