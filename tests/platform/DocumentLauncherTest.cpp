// The help page goes to the desktop's handler as a file URL.
#include "platform/DocumentLauncher.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// Puts an object of its own in place of the desktop's handler for the file scheme, so a URL that
// openDocument sends out lands in a list and no viewer starts. The test then compares that list
// with the paths it passed, in the same order.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(DocumentLauncher, OpensTheFileAsAUrlWhateverItsName)
{
    UrlCatcher catcher;
    // Qt finds the handler by this name at run time, so open has to remain a slot known to moc.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QStringList paths = {
        QStringLiteral("/usr/share/tarvik/help/Tarvik_v1.01.html"),
        QStringLiteral("/tmp/Справка Tarvik/page; rm -rf ~ $(x) #1.html"),
        QStringLiteral("/tmp/missing file.html"),
    };
    for (const QString& path : paths)
        openDocument(path);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(catcher.opened.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_TRUE(catcher.opened[i].isLocalFile());
        EXPECT_EQ(catcher.opened[i].toLocalFile(), paths[i]);
    }
}

}  // namespace

#include "DocumentLauncherTest.moc"
