// The pointer shown while the directory works: an hourglass marked SQL.
#include "platform/Cursors.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tarvik {

namespace {

QPixmap drawSqlWait()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // The hourglass in the upper half: two glasses meeting at a waist.
    QPainterPath glass;
    glass.moveTo(9, 2);
    glass.lineTo(23, 2);
    glass.lineTo(17, 10);
    glass.lineTo(23, 18);
    glass.lineTo(9, 18);
    glass.lineTo(15, 10);
    glass.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(glass);

    // Sand: what is left on top and the heap below.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC0, 0x80, 0x00));
    painter.drawPolygon(QPolygonF({QPointF(12, 5), QPointF(20, 5), QPointF(16, 9.5)}));
    painter.drawPolygon(QPolygonF({QPointF(11, 17), QPointF(21, 17), QPointF(16, 13)}));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QPointF(8, 1.5), QPointF(24, 1.5));
    painter.drawLine(QPointF(8, 18.5), QPointF(24, 18.5));

    // The letters under it, white-edged so they read on any background.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    QPainterPath letters;
    letters.addText(0, 0, font, QStringLiteral("SQL"));
    const QRectF bounds = letters.boundingRect();
    letters.translate(16 - bounds.center().x(), 30 - bounds.bottom());
    painter.setPen(QPen(Qt::white, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(letters);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(letters);
    return pixmap;
}

}  // namespace

QCursor sqlWaitCursor()
{
    static const QCursor cursor(drawSqlWait(), 16, 16);
    return cursor;
}

}  // namespace tarvik
