#pragma once

#include <QImage>
#include <QString>

namespace tarvik::pictures {

// Writes the picture as a JPEG file through libjpeg. A progressive file is
// written with libjpeg's standard scan script, so a viewer can show it
// coarse first and sharpen it scan by scan. Throws std::runtime_error.
void writeJpeg(const QImage& image, const QString& path, int quality, bool progressive);

}  // namespace tarvik::pictures
