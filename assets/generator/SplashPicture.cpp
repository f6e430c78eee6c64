// The start-up picture: an evening view of Talminsk with the title over it.
#include "Pictures.h"
#include "Scenery.h"

#include <QFont>
#include <cmath>

namespace tarvik::pictures {

namespace {

// The scene below is placed with plain pixel numbers for this canvas, so changing either size also
// means moving what was placed by hand.
constexpr int Width = 640, Height = 503;

// Paints back to front: sky, sun, clouds, birds, the two ridges, then the haze over them. Later
// layers cover earlier ones, so the order of calls is the depth of the picture.
void drawSkyAndHills(QPainter& p, Random& random)
{
    fillVertical(p, QRectF(0, 0, Width, 330),
                 {{0.0, QColor(22, 54, 112)}, {0.35, QColor(70, 120, 190)}, {0.72, QColor(236, 190, 140)},
                  {1.0, QColor(250, 222, 170)}});
    drawSun(p, QPointF(505, 262), 17, QColor(255, 230, 150), QColor(255, 190, 110));
    drawCloud(p, QPointF(110, 190), 170, random, QColor(255, 236, 220, 210), QColor(200, 150, 150, 160));
    drawCloud(p, QPointF(380, 215), 130, random, QColor(255, 225, 200, 190), QColor(190, 140, 140, 140));
    drawCloud(p, QPointF(590, 175), 120, random, QColor(255, 240, 225, 170), QColor(200, 160, 160, 120));

    // A few birds high over the town.
    p.setPen(QPen(QColor(40, 40, 60), 1.3, Qt::SolidLine, Qt::RoundCap));
    // drawPath() fills even an open path with the current brush, so without this the wings would
    // become solid shapes.
    p.setBrush(Qt::NoBrush);
    for (const QPointF b : {QPointF(430, 196), QPointF(452, 186), QPointF(444, 206), QPointF(180, 236)}) {
        // Two arcs meet at b, with wing tips 5 px to either side and 1 px above it: b at (430,
        // 196) gives tips at (425, 195) and (435, 195).
        QPainterPath bird(b + QPointF(-5, -1));
        bird.quadTo(b + QPointF(-2, -4), b);
        bird.quadTo(b + QPointF(2, -4), b + QPointF(5, -1));
        p.drawPath(bird);
    }
    // Clears the pen left from the birds, which would otherwise outline the ridges.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 150, 175));
    p.drawPath(ridge(0, Width, 292, 22, Height, random));
    p.setBrush(QColor(104, 138, 120));
    // The nearer ridge lies 24 px lower and is painted second, so it hides the foot of the farther
    // one.
    p.drawPath(ridge(0, Width, 316, 16, Height, random));
    // Evening haze over the distance.
    fillVertical(p, QRectF(0, 260, Width, 80),
                 {{0.0, QColor(250, 215, 170, 0)}, {0.6, QColor(250, 215, 170, 70)}, {1.0, QColor(250, 215, 170, 0)}});
}

// Works from the crest forwards: blocks, meadow, trees, church, houses, fence. The blocks stand at
// 338 and the meadow starts at 336, so the grass covers their lowest 2 px.
void drawTown(QPainter& p, Random& random)
{
    // Far row: blocks of flats and a water tower on the hill crest.
    const QColor blockColours[] = {{214, 206, 190}, {196, 186, 176}, {222, 214, 200}, {205, 190, 170}};
    double x = 14;
    for (int i = 0; i < 7; ++i) {
        // Kept in a variable because the step to the next block needs the same width that was
        // drawn.
        const double w = uniform(random, 46, 64);
        drawBlock(p, x, 338, w, uniform(random, 38, 52), blockColours[i % 4], 6, 5, random);
        // A step is 76 to 134 px, so the seventh block starts somewhere from 470 to 818. Past 640
        // it is simply clipped.
        x += w + uniform(random, 30, 70);
    }
    // Meadow in front of the town.
    fillVertical(p, QRectF(0, 336, Width, Height - 336),
                 {{0.0, QColor(96, 140, 60)}, {0.4, QColor(120, 164, 70)}, {1.0, QColor(70, 118, 45)}});
    p.setPen(Qt::NoPen);
    // A faint patch of evening light: alpha 40 of 255 lets the grass show through.
    p.setBrush(QColor(255, 240, 180, 40));
    p.drawEllipse(QPointF(470, 350), 260, 24);

    for (int i = 0; i < 9; ++i)
        drawTree(p, 30 + i * 72 + uniform(random, -10, 10), 346, uniform(random, 24, 34),
                 i % 3 == 0 ? TreeKind::Poplar : TreeKind::Round, random);

    drawChurch(p, 258, 372, 1.2);

    // Near row of wooden and brick houses.
    struct Place { double x, w, h; QColor wall, roof; int cols; bool gable; };
    // In order from left to right, with the spans x to x + w kept apart. The space between 228 and
    // 352 is left for the church at 258.
    const Place places[] = {
        {18, 62, 34, {232, 214, 170}, {150, 52, 40}, 3, false},
        {92, 54, 30, {190, 120, 90}, {70, 90, 110}, 2, true},
        {158, 70, 38, {210, 225, 235}, {120, 60, 45}, 3, false},
        {352, 58, 32, {236, 200, 150}, {90, 110, 70}, 2, true},
        {420, 66, 36, {200, 150, 120}, {130, 45, 40}, 3, false},
        {498, 52, 30, {240, 230, 200}, {60, 80, 120}, 2, true},
        {562, 64, 34, {220, 190, 160}, {150, 70, 40}, 3, false},
    };
    for (const Place& place : places) {
        House h;
        h.x = place.x;
        // Feet land between 377 and 383, above the fence line at 392, so the fence drawn
        // afterwards stands in front of the houses.
        h.groundY = 380 + uniform(random, -3, 3);
        h.width = place.w;
        h.wallHeight = place.h;
        // The roof follows the wall height: a wall of 34 gets a roof of 20.4.
        h.roofHeight = place.h * 0.6;
        h.wall = place.wall;
        h.roof = place.roof;
        h.windowColumns = place.cols;
        h.gable = place.gable;
        h.litShare = 0.45;
        drawHouse(p, h, random);
    }
    // Fences along the street.
    p.setPen(QPen(QColor(120, 90, 60), 1));
    for (double fx = 0; fx < Width; fx += 5) {
        // Leaves the street open where the road comes in. The last picket on the left is at 235
        // and the next at 345, matching the ends of the two rails below.
        if (fx > 236 && fx < 345)
            continue;
        p.drawLine(QPointF(fx, 392), QPointF(fx, 383));
    }
    p.drawLine(QPointF(0, 386), QPointF(236, 386));
    p.drawLine(QPointF(345, 386), QPointF(Width, 386));
}

// Painted last of the scene, over the town. The poles come after the trees and the wires after all
// the poles, because a wire needs the insulator points of both its ends.
void drawForeground(QPainter& p, Random& random)
{
    // A country road from the bottom edge into the town.
    QPainterPath road(QPointF(180, Height));
    // The outline goes up the left side and back down the right. It is 14 px wide at the town and
    // 150 px at the bottom edge, which gives the perspective.
    road.cubicTo(QPointF(250, 450), QPointF(330, 420), QPointF(292, 392));
    road.lineTo(QPointF(306, 392));
    road.cubicTo(QPointF(360, 425), QPointF(360, 460), QPointF(330, Height));
    road.closeSubpath();
    QLinearGradient dust(QPointF(0, 392), QPointF(0, Height));
    dust.setColorAt(0, QColor(200, 180, 140));
    dust.setColorAt(1, QColor(160, 130, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(dust);
    p.drawPath(road);

    // Grass tufts.
    for (int i = 0; i < 260; ++i) {
        // gx is drawn before gy. Swapping the two would hand out the random numbers differently
        // and change the picture from here on.
        const double gx = uniform(random, 0, Width), gy = uniform(random, 400, Height);
        // Blades grow towards the viewer: 3 px at y 400, 8 px at y 500.
        const double len = 3 + (gy - 400) * 0.05;
        p.setPen(QPen(QColor(50 + int(uniform(random, 0, 40)), 100 + int(uniform(random, 0, 50)), 35), 1));
        p.drawLine(QPointF(gx, gy), QPointF(gx + uniform(random, -2, 2), gy - len));
    }
    // Wild flowers, denser and larger towards the viewer.
    const QColor flowers[] = {{255, 255, 255}, {250, 220, 60}, {200, 90, 200}, {240, 80, 70}, {120, 160, 250}};
    for (int i = 0; i < 150; ++i) {
        const double fy = uniform(random, 405, Height), fx = uniform(random, 0, Width);
        // A flower that falls here is dropped, not moved, so 150 is an upper limit.
        if (fx > 150 && fx < 380 && fy > 400)
            continue;  // not on the road
        // The radius grows from about 0.86 at y 405 to about 2 at the bottom edge.
        const double r = 0.8 + (fy - 400) * 0.012;
        p.setPen(Qt::NoPen);
        p.setBrush(flowers[i % 5]);
        p.drawEllipse(QPointF(fx, fy), r, r);
    }
    drawTree(p, 40, 470, 120, TreeKind::Birch, random);
    drawTree(p, 92, 440, 80, TreeKind::Fir, random);
    drawTree(p, 440, 428, 64, TreeKind::Round, random);

    // Telephone poles marching towards the town, with their wires.
    struct Pole { double x, ground, height, arm; };
    // Far to near. The wires join neighbours in this order, tops.last() is taken as the nearest
    // pole, and the swallows use the last two entries by index.
    const Pole poles[] = {{340, 392, 46, 14}, {385, 408, 78, 22}, {462, 436, 140, 38}, {600, 500, 260, 70}};
    QList<QList<QPointF>> tops;
    for (const Pole& pole : poles)
        tops.append(drawPole(p, pole.x, pole.ground, pole.height, pole.arm));
    // Four poles give three spans, with sags of 3, 6 and 9 and widths of 0.7, 1.0 and 1.3. The
    // inner loop needs at least four points from drawPole() for each pole.
    for (int i = 0; i + 1 < tops.size(); ++i)
        for (int k = 0; k < 4; ++k)
            drawWire(p, tops[i][k], tops[i + 1][k], 3 + i * 3, QColor(40, 35, 35, 200), 0.7 + i * 0.3);
    // Wires running off the right edge from the nearest pole.
    for (int k = 0; k < 4; ++k)
        drawWire(p, tops.last()[k], tops.last()[k] + QPointF(120, 40), 10, QColor(40, 35, 35, 200), 1.6);
    // Two swallows resting on a wire.
    p.setBrush(QColor(30, 30, 40));
    p.setPen(Qt::NoPen);
    for (double bx : {520.0, 534.0}) {
        // The share of the way along the span from the third pole to the fourth: 0 at the one
        // insulator, 1 at the other. The bird positions must stay between the two.
        const double t = (bx - tops[2][1].x()) / (tops[3][1].x() - tops[2][1].x());
        // Height on the straight line between the insulators plus a drop of 16·t·(1 − t), which is
        // zero at both ends and 4 px at t = 0.5.
        const double by = tops[2][1].y() + t * (tops[3][1].y() - tops[2][1].y()) + 4 * 2 * t * (1 - t) * 2;
        p.drawEllipse(QPointF(bx, by - 3), 3.2, 2.4);
        p.drawEllipse(QPointF(bx + 2.5, by - 5.2), 1.6, 1.6);
    }
}

// Sizes are set in pixels, so the lettering keeps its proportion to the canvas whatever the screen
// resolution.
void drawTitle(QPainter& p)
{
    // Qt silently substitutes another font when this family is not installed, so the machine that
    // paints the picture needs it for the same lettering.
    QFont chancery("Z003");
    chancery.setPixelSize(58);
    drawLettering(p, QStringLiteral("Телефонный справочник"), chancery, QPointF(Width / 2.0, 78),
                  QColor(255, 250, 220), QColor(245, 200, 90), QColor(60, 30, 10), 3.0, Qt::AlignHCenter);
    chancery.setPixelSize(76);
    drawLettering(p, QStringLiteral("Тальминска"), chancery, QPointF(Width / 2.0, 152),
                  QColor(255, 250, 220), QColor(240, 180, 60), QColor(60, 30, 10), 3.5, Qt::AlignHCenter);

    QFont serif("C059");
    serif.setPixelSize(26);
    serif.setItalic(true);
    serif.setBold(true);
    drawLettering(p, QStringLiteral("Версия 1.01"), serif, QPointF(28, 478), QColor(255, 255, 255),
                  QColor(230, 230, 240), QColor(20, 40, 20), 2.5);
    // Only the size changes; italic and bold carry over from the version line.
    serif.setPixelSize(34);
    drawLettering(p, QStringLiteral("2006"), serif, QPointF(588, 482), QColor(255, 250, 225), QColor(245, 205, 100),
                  QColor(50, 25, 10), 3.0, Qt::AlignRight);
}

}  // namespace

QImage splashPicture()
{
    // The pixels start uninitialised, so the opaque layers have to cover the whole canvas between
    // them: the sky at the top, the ridges and the meadow down to the bottom.
    QImage image(Width, Height, QImage::Format_RGB32);
    // One generator runs through all three scene functions, so an extra draw in an early one
    // shifts every later choice.
    Random random(20060402);
    {
        // The block ends this painter before vignette() changes the image itself.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawSkyAndHills(p, random);
        drawTown(p, random);
        drawForeground(p, random);
    }
    // Done before the title, so that the lettering and the frame are not darkened with the
    // corners.
    vignette(image, 0.35);
    {
        // A new painter starts with default settings; the antialiasing set on the first one does
        // not carry over.
        QPainter p(&image);
        drawTitle(p);
        // A thin gilt frame inside the visible part of the picture.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(240, 210, 130, 200), 2));
        p.setBrush(Qt::NoBrush);
        // The visible part is taken as 633 by 497. The frame runs from 6 to 626 across and from 6
        // to 490 down, 7 px short of that part's right and bottom edges.
        p.drawRoundedRect(QRectF(6, 6, 633 - 13, 497 - 13), 8, 8);
    }
    return image;
}

}  // namespace tarvik::pictures
