// The pictures of the main window's tool and push buttons, painted when
// asked for so that they stay sharp at any screen scale.
#include "assets/Assets.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>
#include <map>

namespace tarvik::assets {

namespace {

// In a 32 x 33 button this leaves 3 pixels at each side and 3.5 above and below.
constexpr int GlyphSize = 26;  // logical pixels, for 32 x 33 buttons

// By default the gradient runs corner to corner over the whole 100 x 100 box. A shape that fills
// only part of the box gets its own end points, or it would show just a slice of the colour range.
QLinearGradient shade(QColor light, QColor dark, QPointF from = {0, 0}, QPointF to = {100, 100})
{
    QLinearGradient g(from, to);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    return g;
}

// The width is in box units, so 5 comes out at 1.3 logical pixels in a 26-pixel glyph. Round joins
// keep sharp corners from growing spikes.
QPen outline(QColor colour, double width = 5)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Every painter below draws into a 100 x 100 box.

void paintExit(QPainter& p)
{
    // A doorway with the door swung open and an arrow leading out.
    p.setPen(outline(QColor(70, 40, 20), 5));
    p.setBrush(QColor(45, 45, 55));
    p.drawRect(QRectF(10, 6, 48, 88));
    p.setBrush(shade(QColor(205, 150, 90), QColor(130, 80, 40)));
    // The hinge side lies on the doorway's left edge. The free side ends at 98, below the
    // doorway's foot at 94, so the door seems to swing towards the viewer.
    p.drawPolygon(QPolygonF({QPointF(10, 6), QPointF(34, 16), QPointF(34, 98), QPointF(10, 94)}));
    p.setBrush(QColor(240, 210, 100));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(29, 56), 3.5, 3.5);
    QPainterPath arrow(QPointF(40, 42));
    arrow.lineTo(70, 42);
    arrow.lineTo(70, 26);
    arrow.lineTo(96, 52);
    arrow.lineTo(70, 78);
    arrow.lineTo(70, 62);
    arrow.lineTo(40, 62);
    arrow.closeSubpath();
    p.setPen(outline(QColor(120, 10, 10), 5));
    // The gradient spans 26 to 78, the arrow's own height, so both end colours show.
    p.setBrush(shade(QColor(255, 110, 90), QColor(200, 20, 20), {40, 26}, {40, 78}));
    p.drawPath(arrow);
}

void paintAdd(QPainter& p)
{
    // A person with a green plus beside.
    p.setPen(outline(QColor(20, 45, 100), 4));
    p.setBrush(shade(QColor(120, 170, 240), QColor(30, 80, 170)));
    QPainterPath body(QPointF(6, 92));
    body.cubicTo(QPointF(6, 62), QPointF(22, 52), QPointF(38, 52));
    body.cubicTo(QPointF(54, 52), QPointF(70, 62), QPointF(70, 92));
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(shade(QColor(255, 225, 190), QColor(220, 160, 120)));
    p.drawEllipse(QPointF(38, 30), 17, 19);
    // Two 14 x 50 bars cross at (69, 69). Winding fill keeps the square where they overlap solid,
    // and simplified() merges them into one contour; otherwise the pen would also draw the bars'
    // edges across the middle.
    QPainterPath plus;
    plus.addRect(QRectF(62, 44, 14, 50));
    plus.addRect(QRectF(44, 62, 50, 14));
    plus.setFillRule(Qt::WindingFill);
    p.setPen(outline(QColor(10, 80, 20), 5));
    p.setBrush(shade(QColor(130, 230, 100), QColor(30, 150, 40), {44, 44}, {94, 94}));
    p.drawPath(plus.simplified());
}

void paintEdit(QPainter& p)
{
    // A written sheet and a pencil across it.
    p.setPen(outline(QColor(110, 110, 120), 4));
    p.setBrush(QColor(255, 255, 250));
    p.drawRect(QRectF(8, 6, 60, 86));
    p.setPen(QPen(QColor(120, 150, 200), 4));
    // Gives five lines, at 22, 35, 48, 61 and 74; the last two stop at 44 instead of 58.
    for (int y = 22; y < 84; y += 13)
        p.drawLine(QPointF(18, y), QPointF(y < 60 ? 58 : 44, y));
    p.save();
    // The pencil is drawn lying along the x axis with its middle near the origin, then turned. Its
    // tip at (-46, 0) lands near (25, 83), low on the sheet, and the rubber points to the upper
    // right.
    p.translate(58, 50);
    p.rotate(-45);
    p.setPen(outline(QColor(90, 60, 10), 4));
    p.setBrush(shade(QColor(255, 225, 80), QColor(220, 150, 20), {0, -10}, {0, 10}));
    p.drawRect(QRectF(-26, -10, 56, 20));
    p.setBrush(QColor(240, 150, 160));
    p.drawRoundedRect(QRectF(30, -10, 14, 20), 4, 4);
    p.setBrush(QColor(240, 210, 160));
    p.drawPolygon(QPolygonF({QPointF(-26, -10), QPointF(-46, 0), QPointF(-26, 10)}));
    p.setBrush(QColor(50, 50, 50));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(-38, -4), QPointF(-47, 0), QPointF(-38, 4)}));
    p.restore();
}

void paintDelete(QPainter& p)
{
    // A bold red cross.
    QPainterPath cross;
    cross.moveTo(18, 18);
    cross.lineTo(82, 82);
    cross.moveTo(82, 18);
    cross.lineTo(18, 82);
    p.setBrush(Qt::NoBrush);
    // The dark 30-wide stroke goes first; the 20-wide one on top leaves a rim of 5 on either side.
    // With round caps the ends at 18 reach out to 3, still inside the box.
    p.setPen(QPen(QColor(110, 0, 0), 30, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cross);
    p.setPen(QPen(QBrush(shade(QColor(255, 100, 90), QColor(200, 10, 10))), 20, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cross);
}

void paintRefresh(QPainter& p)
{
    // Two arrows chasing each other round a circle.
    const QRectF ring(16, 16, 68, 68);
    // The second pass is the first turned by 180 degrees about (50, 50). save and restore keep the
    // turn from adding up.
    for (int half = 0; half < 2; ++half) {
        p.save();
        p.translate(50, 50);
        p.rotate(half * 180);
        p.translate(-50, -50);
        QPainterPath arc;
        arc.arcMoveTo(ring, 20);
        // Angles run counter-clockwise from three o'clock, so the arc covers 20 to 160 degrees and
        // its twin 200 to 340. The two gaps of 40 degrees make room for the heads.
        arc.arcTo(ring, 20, 140);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(10, 80, 20), 20, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(arc);
        p.setPen(QPen(QColor(60, 190, 60), 11, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(arc);
        // The head sits at the start of the arc, pointing clockwise.
        const QPointF tip = arc.pointAtPercent(0);
        // The arc starts near (82, 38), on the right of the ring, where clockwise means downwards;
        // hence the point 20 below.
        QPolygonF head({tip + QPointF(-17, -4), tip + QPointF(17, -4), tip + QPointF(2, 20)});
        p.setPen(outline(QColor(10, 80, 20), 4));
        p.setBrush(QColor(60, 190, 60));
        p.drawPolygon(head);
        p.restore();
    }
}

void paintToBar(QPainter& p, bool toEnd)
{
    // A triangle pointing at a bar: to the first or to the last record.
    if (toEnd) {
        // Mirrors the box, taking x to 100 - x: the bar at 12 to 26 moves to 74 to 88. The
        // vertical gradient is not affected, so both buttons are lit alike.
        p.translate(100, 0);
        p.scale(-1, 1);
    }
    const QLinearGradient blue = shade(QColor(120, 180, 255), QColor(20, 60, 170), {0, 14}, {0, 86});
    p.setPen(outline(QColor(10, 30, 90), 5));
    p.setBrush(blue);
    p.drawRect(QRectF(12, 14, 14, 72));
    p.drawPolygon(QPolygonF({QPointF(88, 14), QPointF(88, 86), QPointF(32, 50)}));
}

// Built at the first call and kept. The keys are the names glyph() accepts, so a new picture needs
// its entry here.
const std::map<QString, std::function<void(QPainter&)>>& painters()
{
    static const std::map<QString, std::function<void(QPainter&)>> all = {
        {QStringLiteral("exit"), paintExit},
        {QStringLiteral("add"), paintAdd},
        {QStringLiteral("edit"), paintEdit},
        {QStringLiteral("delete"), paintDelete},
        {QStringLiteral("refresh"), paintRefresh},
        {QStringLiteral("first"), [](QPainter& p) { paintToBar(p, false); }},
        {QStringLiteral("last"), [](QPainter& p) { paintToBar(p, true); }},
    };
    return all;
}

}  // namespace

QPixmap glyph(const QString& name)
{
    const auto found = painters().find(name);
    if (found == painters().end())
        return {};
    // Painting at the device's resolution keeps edges sharp. The side is rounded up to whole
    // pixels: ratio 1.5 gives 39, ratio 1.25 gives 33 for 32.5.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int side = qCeil(GlyphSize * ratio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is tagged and converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 100.0, side / 100.0);
        found->second(p);
    }
    // Set only after painting. A painter opened on an image that already has a ratio scales by it
    // too, and the picture would then overrun its edges.
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

}  // namespace tarvik::assets
