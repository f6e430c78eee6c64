#pragma once

// The picture program shows windows on a real display and saves pictures of
// them for a person to look at; these are the steps its picture sets share.
#include <QDir>
#include <QString>
#include <QWidget>

namespace tarvik::shots {

// Lets the event loop run for a while, so that windows are laid out and painted.
void settle(int milliseconds);

// Saves the widget as NAME.png; a picture that cannot be written is counted
// as a failure of the run.
void save(QWidget& widget, const QDir& folder, const QString& name);

// Saves the whole desktop as NAME.png, to see where the windows stand.
void saveDesktop(const QDir& folder, const QString& name);

// Saves the window as NAME.png once it has settled, and the desktop as NAME-desktop.png.
void saveWithDesktop(QWidget& window, const QDir& folder, const QString& name);

// The picture sets, each saving into the folder.
void infoScreens(const QDir& folder);
void dialogs(const QDir& folder);
void gridAndEditDialog(const QDir& folder);

}  // namespace tarvik::shots
