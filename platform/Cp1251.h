#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace tarvik {

// The program's character repertoire is that of Windows-1251.
bool isWindows1251(QChar c);
bool isWindows1251(const QString& text);
QByteArray toWindows1251(const QString& text);
QString fromWindows1251(const QByteArray& bytes);

}  // namespace tarvik
