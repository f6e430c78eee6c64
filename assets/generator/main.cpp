// Paints the program's pictures and writes them into the assets folder:
//   tarvik_picture_generator <assets/pictures> <assets/icons>
// Run through the build target make_pictures; the results are committed.
#include "JpegWriter.h"
#include "Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is constructed, which is when Qt chooses its platform
    // plugin. Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object exists, because Qt takes the options it knows out of
    // argc and argv.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURES_DIR ICONS_DIR\n", argv[0]);
        return 2;
    }
    const QDir pictures(QString::fromLocal8Bit(argv[1]));
    const QDir icons(QString::fromLocal8Bit(argv[2]));
    using namespace tarvik::pictures;
    try {
        writeJpeg(splashPicture(), pictures.filePath("splash.jpg"), 90, false);
        writeJpeg(authorPhotograph(), pictures.filePath("author.jpg"), 88, false);
        writeJpeg(aboutPicture(), pictures.filePath("about.jpg"), 90, true);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString path = icons.filePath(QStringLiteral("tarvik-%1.png").arg(size));
            // save() reports failure only through its result; throwing sends it down the same path
            // as the other errors, to exit code 1. Files written before that stay in place.
            if (!programIcon(size).save(path, "PNG"))
                throw std::runtime_error("cannot write " + path.toStdString());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
