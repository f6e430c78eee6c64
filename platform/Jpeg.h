#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

namespace tarvik {

// JPEG decoding through libjpeg. A picture that cannot be decoded gives a
// null image.
QImage decodeJpeg(const QByteArray& data);

// Decodes a progressive JPEG scan by scan, calling `onScan` with the picture
// as far as it is known after each scan (blurred first, sharp last); a
// baseline picture gives one call. Returns the number of scans delivered.
int decodeJpegProgressively(const QByteArray& data, const std::function<void(const QImage&)>& onScan);

}  // namespace tarvik
