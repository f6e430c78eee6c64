#pragma once

#include <QImage>

namespace tarvik::pictures {

// The artwork the program carries. Each function paints one picture at the
// size the windows expect.
QImage splashPicture();          // 640 x 503: the town, the title, version and year
QImage authorPhotograph();       // 774 x 491: the author at work
QImage aboutPicture();           // 574 x 337: the program's name with a telephone
QImage programIcon(int size);    // a telephone handset over the directory book

}  // namespace tarvik::pictures
