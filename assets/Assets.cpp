#include "assets/Assets.h"

#include <QFile>

namespace tarvik::assets {

namespace {

// The pictures are compiled in, so a failure to read one is a broken build;
// it is logged and the window goes without its picture.
QByteArray resource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("resource %s is missing from the program", qPrintable(path));
        return {};
    }
    return file.readAll();
}

}  // namespace

QByteArray splashJpeg()
{
    return resource(QStringLiteral(":/tarvik/pictures/splash.jpg"));
}

QByteArray authorPhotoJpeg()
{
    return resource(QStringLiteral(":/tarvik/pictures/author.jpg"));
}

QByteArray aboutJpeg()
{
    return resource(QStringLiteral(":/tarvik/pictures/about.jpg"));
}

QString splashPictureName()
{
    return QStringLiteral("Заставка: вечерний вид Тальминска и надпись «Телефонный справочник Тальминска», "
                          "версия 1.01, 2006");
}

QString authorPhotoName()
{
    return QStringLiteral("Фотография автора: за столом у окна, за работой над программой");
}

QString aboutPictureName()
{
    return QStringLiteral("Старый дисковый телефон и надпись «Tarvik. Телефонный справочник Тальминска. "
                          "Версия 1.01, 2006, Morvek Soft»");
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/tarvik/icons/tarvik-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace tarvik::assets
