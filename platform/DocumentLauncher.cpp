// Opening a document the way the desktop opens it when double-clicked.
#include "platform/DocumentLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarvik {

void openDocument(const QString& path)
{
    // A URL to the desktop's handler, never a command line: the path cannot
    // be taken for options or shell syntax. Failure is not ours to report.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace tarvik
