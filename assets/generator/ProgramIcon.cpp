// The program's icon: the blue directory book with a telephone handset.
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarvik::pictures {

namespace {

// A ring segment around `centre` between two radii and two angles (degrees,
// counter-clockwise on screen).
QPainterPath ringSegment(QPointF centre, double inner, double outer, double from, double to)
{
    QPainterPath path;
    path.arcMoveTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), from);
    path.arcTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), from, to - from);
    path.arcTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), to, from - to);
    path.closeSubpath();
    return path;
}

// The handset in a 100 x 100 box: a curved grip bowing towards the lower
// left, the ear and mouth cups turned inwards at its two ends.
QPainterPath handset()
{
    const QPointF centre(86, 14);
    QPainterPath shape = ringSegment(centre, 54, 64, 190, 260);
    shape = shape.united(ringSegment(centre, 38, 67, 178, 204));
    shape = shape.united(ringSegment(centre, 38, 67, 246, 272));
    return shape;
}

}  // namespace

QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    const bool small = size < 32;

    // Pages showing at the fore-edge, then the cover.
    p.setPen(QPen(QColor(120, 110, 90), small ? 3 : 1.5));
    p.setBrush(QColor(250, 246, 232));
    p.drawRoundedRect(QRectF(14, 8, 78, 86), 6, 6);
    if (!small) {
        p.setPen(QPen(QColor(190, 180, 160), 1));
        for (int y = 14; y < 90; y += 4)
            p.drawLine(QPointF(86, y), QPointF(90, y));
    }
    QLinearGradient cover(QPointF(8, 4), QPointF(86, 92));
    cover.setColorAt(0, QColor(70, 140, 220));
    cover.setColorAt(1, QColor(20, 60, 140));
    p.setPen(QPen(QColor(10, 35, 90), small ? 3.5 : 2));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(8, 4, 78, 88), 7, 7);
    // Spine band.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 40, 100, 170));
    p.drawRoundedRect(QRectF(8, 4, 14, 88), 7, 7);
    if (!small) {
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(22, 12, 56, 3));
        p.drawRect(QRectF(22, 80, 56, 3));
    }

    // The handset in white with a dark rim, so it reads at 16 pixels.
    QTransform place;
    place.translate(6, 12);
    place.scale(0.86, 0.86);
    const QPainterPath shape = place.map(handset());
    const double round = small ? 4 : 5;  // rounds the corners of the cups
    p.setPen(QPen(QColor(5, 20, 55), round + (small ? 8 : 5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    QLinearGradient white(QPointF(20, 20), QPointF(80, 80));
    white.setColorAt(0, QColor(255, 255, 255));
    white.setColorAt(1, QColor(200, 212, 230));
    p.setPen(QPen(QBrush(white), round, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(white);
    p.drawPath(shape);
    return image;
}

}  // namespace tarvik::pictures
