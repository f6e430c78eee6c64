/*
 * Paints the parts of a landscape (sky, hills, buildings, trees, wires, lettering) with a
 * QPainter, and finishes images by changing their pixels directly. Y grows downwards, so the
 * building, tree and pole functions take the ground line and subtract heights from it. Nothing is
 * kept between calls except in the caller's painter and random generator: later shapes cover
 * earlier ones, and random draws move the generator on, so reordering calls changes both the
 * overlap and the shapes that follow. Pen and brush changes mostly stay on the painter, so a
 * function sets its own before drawing.
 */
#include "Scenery.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace tarvik::pictures {

// The distribution is built afresh for each call, so the result depends on the generator alone.
// The range must not be reversed: from may not exceed to.
double uniform(Random& random, double from, double to)
{
    return std::uniform_real_distribution<double>(from, to)(random);
}

void fillVertical(QPainter& p, const QRectF& area, const QGradientStops& stops)
{
    // Both ends share one x, so the colour varies only with height; stop 0 is the top edge and
    // stop 1 the bottom.
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setStops(stops);
    p.fillRect(area, gradient);
}

void drawSun(QPainter& p, QPointF centre, double radius, QColor core, QColor glow)
{
    // The glow reaches six radii, so the stop at 0.25 falls 1.5 radii from the centre, just
    // outside the disc. Alpha falls from 150 through 70 to 0, which leaves no visible rim where
    // the ellipse ends.
    QRadialGradient halo(centre, radius * 6);
    QColor outer = glow;
    outer.setAlpha(0);
    QColor inner = glow;
    inner.setAlpha(150);
    halo.setColorAt(0, inner);
    halo.setColorAt(0.25, QColor(glow.red(), glow.green(), glow.blue(), 70));
    halo.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(centre, radius * 6, radius * 6);
    QRadialGradient disc(centre, radius);
    disc.setColorAt(0, Qt::white);
    disc.setColorAt(0.7, core);
    disc.setColorAt(1, core.darker(105));
    p.setBrush(disc);
    p.drawEllipse(centre, radius, radius);
}

// Builds a cloud from two layers of seven soft puffs: the shade colour first and slightly lower,
// then the light colour over it, so the shade shows along the underside.
void drawCloud(QPainter& p, QPointF centre, double width, Random& random, QColor light, QColor shade)
{
    const int puffs = 7;
    p.setPen(Qt::NoPen);
    for (int layer = 0; layer < 2; ++layer) {
        // Each layer takes a single value from the caller's generator as the seed of its own.
        // Changing the number of puffs therefore doesn't disturb whatever is drawn after the
        // cloud.
        Random local(random());
        for (int i = 0; i < puffs; ++i) {
            // Puff centres are spread evenly about the middle: with seven puffs t runs from -0.43
            // to 0.43. Before the random factor, the radius is 0.26 of the width in the middle and
            // about 0.19 at the ends, which gives the cloud its rounded outline.
            const double t = (i + 0.5) / puffs - 0.5;
            const double r = width * (0.16 + 0.10 * std::cos(t * 3.0)) * uniform(local, 0.85, 1.15);
            const QPointF c(centre.x() + t * width * 0.9, centre.y() - r * 0.35 * std::cos(t * 3.0) + (layer ? 0 : r * 0.22));
            QRadialGradient g(c + QPointF(0, -r * 0.4), r * 1.3);
            QColor top = layer ? light : shade;
            QColor edge = top;
            edge.setAlpha(0);
            g.setColorAt(0, top);
            g.setColorAt(0.55, QColor(top.red(), top.green(), top.blue(), top.alpha() * 3 / 4));
            g.setColorAt(1, edge);
            p.setBrush(g);
            p.drawEllipse(c, r * 1.3, r * 0.95);
        }
    }
}

// Returns a closed hill silhouette, leaving the fill to the caller. Three sine waves are summed: a
// long swell of roughly 520 to 1050 units, a medium one and a fine ripple. Their weights add up to
// 1, so the crest stays within amplitude of baseY.
QPainterPath ridge(double x0, double x1, double baseY, double amplitude, double bottom, Random& random)
{
    const double f1 = uniform(random, 0.006, 0.012), f2 = uniform(random, 0.018, 0.03), f3 = uniform(random, 0.05, 0.08);
    const double o1 = uniform(random, 0, 6.28), o2 = uniform(random, 0, 6.28), o3 = uniform(random, 0, 6.28);
    QPainterPath path(QPointF(x0, bottom));
    // With steps of 3, the last sample lands less than 2 units short of x1 or at most 1 beyond it;
    // the next line then drops to the bottom at x1 itself.
    for (double x = x0; x <= x1 + 1; x += 3) {
        const double y = baseY - amplitude * (0.6 * std::sin(x * f1 + o1) + 0.3 * std::sin(x * f2 + o2) + 0.1 * std::sin(x * f3 + o3));
        path.lineTo(x, y);
    }
    path.lineTo(x1, bottom);
    path.closeSubpath();
    return path;
}

namespace {

// Draws one pane with warm or sky-coloured glass, then a centre bar and a crossbar at 38% of the
// height. The bars come last so that the glass doesn't cover them.
void drawWindow(QPainter& p, const QRectF& r, bool lit, QColor trim)
{
    p.setPen(QPen(trim, 1.2));
    QLinearGradient glass(r.topLeft(), r.bottomRight());
    if (lit) {
        glass.setColorAt(0, QColor(255, 236, 150));
        glass.setColorAt(1, QColor(240, 180, 80));
    } else {
        glass.setColorAt(0, QColor(170, 205, 235));
        glass.setColorAt(0.5, QColor(95, 130, 170));
        glass.setColorAt(1, QColor(60, 85, 120));
    }
    p.setBrush(glass);
    p.drawRect(r);
    p.setPen(QPen(trim, 0.9));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.38), QPointF(r.right(), r.top() + r.height() * 0.38));
}

}  // namespace

// Paints from back to front: wall, chimney, roof, roof courses, windows, door. All positions
// derive from the left edge, the ground line and the sizes in the House.
void drawHouse(QPainter& p, const House& h, Random& random)
{
    const double top = h.groundY - h.wallHeight;
    const QRectF wall(h.x, top, h.width, h.wallHeight);
    // The wall, lit from the left.
    QLinearGradient wallShade(wall.topLeft(), wall.topRight());
    wallShade.setColorAt(0, h.wall.lighter(108));
    wallShade.setColorAt(1, h.wall.darker(112));
    p.setPen(QPen(h.wall.darker(150), 0.8));
    p.setBrush(wallShade);
    p.drawRect(wall);

    // Chimney first, so the roof overlaps its foot.
    if (h.chimney) {
        const double cx = h.x + h.width * (h.gable ? 0.3 : 0.68);
        QRectF chimney(cx, top - h.roofHeight * 0.95, h.width * 0.08, h.roofHeight * 0.8);
        p.setBrush(QColor(140, 80, 60));
        p.setPen(QPen(QColor(80, 40, 30), 0.7));
        p.drawRect(chimney);
        p.setBrush(QColor(90, 60, 50));
        p.drawRect(QRectF(chimney.left() - 1, chimney.top() - 2, chimney.width() + 2, 2.5));
    }

    QPainterPath roof;
    const double eave = h.width * 0.06;
    if (h.gable) {
        // The roof starts one unit below the top of the wall and overhangs it by 6% of the width
        // on each side, so no gap shows at the eaves.
        roof.moveTo(h.x - eave, top + 1);
        roof.lineTo(h.x + h.width / 2, top - h.roofHeight);
        roof.lineTo(h.x + h.width + eave, top + 1);
    } else {
        roof.moveTo(h.x - eave, top + 1);
        roof.lineTo(h.x + h.width * 0.2, top - h.roofHeight);
        roof.lineTo(h.x + h.width * 0.8, top - h.roofHeight);
        roof.lineTo(h.x + h.width + eave, top + 1);
    }
    roof.closeSubpath();
    // Only y differs between the two points, so the x of 0 doesn't matter and the shade depends on
    // height alone.
    QLinearGradient roofShade(QPointF(0, top - h.roofHeight), QPointF(0, top));
    roofShade.setColorAt(0, h.roof.lighter(118));
    roofShade.setColorAt(1, h.roof.darker(125));
    p.setBrush(roofShade);
    p.setPen(QPen(h.roof.darker(170), 0.9));
    p.drawPath(roof);
    // Roof courses.
    p.save();
    // The course lines run the full width between the eaves and the clip trims them to the slopes.
    // The surrounding save and restore matter: without them the clip would also cut off the
    // windows and door drawn later.
    p.setClipPath(roof);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.7));
    for (double y = top - h.roofHeight + 4; y < top; y += 4)
        p.drawLine(QPointF(h.x - eave, y), QPointF(h.x + h.width + eave, y));
    p.restore();
    if (h.gable) {
        // A small round attic window.
        p.setBrush(QColor(255, 225, 140));
        p.setPen(QPen(h.trim, 1));
        p.drawEllipse(QPointF(h.x + h.width / 2, top - h.roofHeight * 0.38), h.roofHeight * 0.14, h.roofHeight * 0.14);
    }

    // Windows in an even grid, the door in the middle of the ground floor.
    const double ww = std::min(h.width / (h.windowColumns * 2.2), h.wallHeight / (h.windowRows * 2.0));
    const double wh = ww * 1.35;
    for (int row = 0; row < h.windowRows; ++row) {
        for (int col = 0; col < h.windowColumns; ++col) {
            const double cx = h.x + h.width * (col + 0.5) / h.windowColumns;
            // A door adds 0.35 of a row to the divisor and so lifts the windows. On a 60 high wall
            // with two rows, the lower row is centred 37 below the top with a door and 43.5
            // without.
            const double cy = top + h.wallHeight * (row + 0.45) / (h.windowRows + (h.door ? 0.35 : 0));
            // Drawn before the door check on purpose of order: the skipped cell uses up its random
            // value too, so adding or removing a door leaves the lighting of the other windows
            // unchanged. A litShare of 0 lights none.
            const bool lit = uniform(random, 0, 1) < h.litShare;
            if (h.door && row == h.windowRows - 1 && col == h.windowColumns / 2 && h.windowColumns % 2 == 1)
                continue;
            drawWindow(p, QRectF(cx - ww / 2, cy - wh / 2, ww, wh), lit, h.trim);
        }
    }
    if (h.door) {
        // The door is never narrower than 5 units nor taller than half the wall. A house 30 wide
        // would get 3.9, so it is raised to 5, and the height becomes 10.5 if the wall is at least
        // 21 high.
        const double dw = std::max(5.0, h.width * 0.13), dh = std::min(h.wallHeight * 0.5, dw * 2.1);
        double dx = h.x + h.width / 2 - dw / 2;
        // An even number of columns has no middle one to leave free, so the door is centred at 82%
        // of the width instead.
        if (h.windowColumns % 2 == 0)
            dx = h.x + h.width * 0.82 - dw / 2;
        QRectF door(dx, h.groundY - dh, dw, dh);
        p.setBrush(QColor(110, 70, 40));
        p.setPen(QPen(QColor(60, 35, 20), 0.8));
        p.drawRect(door);
        p.setBrush(QColor(220, 190, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(door.right() - dw * 0.22, door.center().y()), 0.8, 0.8);
    }
}

// Paints a flat-roofed block as a grid of equal cells, one window in each. The roof slab sits on
// top of the body, so the full height is 2.5 more than the height passed in.
void drawBlock(QPainter& p, double x, double groundY, double width, double height, QColor wall,
               int columns, int floors, Random& random)
{
    const QRectF body(x, groundY - height, width, height);
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, wall.lighter(106));
    shade.setColorAt(1, wall.darker(115));
    p.setPen(QPen(wall.darker(160), 0.8));
    p.setBrush(shade);
    p.drawRect(body);
    p.setBrush(wall.darker(140));
    p.drawRect(QRectF(x - 1, body.top() - 2.5, width + 2, 2.5));
    const double cellW = width / columns, cellH = height / floors;
    for (int f = 0; f < floors; ++f) {
        for (int c = 0; c < columns; ++c) {
            // The window is inset by 22% of its cell and takes up 56% of the width and 55% of the
            // height, so the gaps scale with the cell.
            QRectF w(x + c * cellW + cellW * 0.22, body.top() + f * cellH + cellH * 0.22, cellW * 0.56, cellH * 0.55);
            // About 28 in 100 windows are lit, with one random draw for each cell in row order.
            const bool lit = uniform(random, 0, 1) < 0.28;
            p.setPen(Qt::NoPen);
            p.setBrush(lit ? QColor(255, 226, 140) : QColor(88, 118, 150));
            p.drawRect(w);
            // A pale strip over the top 30% of the pane suggests a reflection; it is fainter on
            // lit glass.
            p.setBrush(QColor(255, 255, 255, lit ? 40 : 70));
            p.drawRect(QRectF(w.left(), w.top(), w.width(), w.height() * 0.3));
        }
    }
    // Seams between the panels.
    p.setPen(QPen(QColor(0, 0, 0, 28), 0.6));
    for (int f = 1; f < floors; ++f)
        p.drawLine(QPointF(x, body.top() + f * cellH), QPointF(x + width, body.top() + f * cellH));
}

namespace {

// Draws upwards from the foot. The lower bar slants, its left end lower than its right, and the
// pen is at least one unit wide so that small crosses stay visible.
void drawCross(QPainter& p, QPointF foot, double size)
{
    p.setPen(QPen(QColor(200, 160, 50), std::max(1.0, size * 0.12), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(foot, foot + QPointF(0, -size));
    p.drawLine(foot + QPointF(-size * 0.32, -size * 0.72), foot + QPointF(size * 0.32, -size * 0.72));
    p.drawLine(foot + QPointF(-size * 0.2, -size * 0.35), foot + QPointF(size * 0.2, -size * 0.45));
}

QPainterPath onion(QPointF base, double width, double height)
{
    QPainterPath path(base + QPointF(-width / 2, 0));
    // The control points at 0.75 of the width pull the side out past the base, then those at 0.1
    // pinch it in towards the tip. The second curve mirrors the first.
    path.cubicTo(base + QPointF(-width * 0.75, -height * 0.45), base + QPointF(-width * 0.1, -height * 0.7),
                 base + QPointF(0, -height));
    path.cubicTo(base + QPointF(width * 0.1, -height * 0.7), base + QPointF(width * 0.75, -height * 0.45),
                 base + QPointF(width / 2, 0));
    path.closeSubpath();
    return path;
}

void drawDome(QPainter& p, QPointF base, double width, double height)
{
    QPainterPath dome = onion(base, width, height);
    QLinearGradient gold(base + QPointF(-width / 2, 0), base + QPointF(width / 2, 0));
    gold.setColorAt(0, QColor(250, 225, 120));
    gold.setColorAt(0.35, QColor(255, 245, 190));
    gold.setColorAt(1, QColor(170, 120, 30));
    p.setBrush(gold);
    p.setPen(QPen(QColor(120, 85, 20), 0.8));
    p.drawPath(dome);
    // The cross stands on the tip and adds 60% of the dome's height, so a dome 26 high reaches
    // 41.6 above its base.
    drawCross(p, base + QPointF(0, -height), height * 0.6);
}

}  // namespace

// Every dimension is multiplied by s, while the outline widths stay fixed. x is the left side of
// the nave, not of the church: the tower stands a further 22 * s to the left. The bell tower's
// cross is the highest point, at 120 * s above the ground.
void drawChurch(QPainter& p, double x, double groundY, double s)
{
    const QColor white(246, 244, 236), shadow(205, 200, 190), trim(150, 145, 135);
    auto block = [&](const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, white);
        g.setColorAt(1, shadow);
        p.setBrush(g);
        p.setPen(QPen(trim, 0.8));
        p.drawRect(r);
    };
    // Builds a window or doorway from its bottom centre: straight sides, then a half circle of
    // diameter w. For w 6 and h 15 the sides are 12 high and the arc adds 3, so h should be at
    // least w / 2.
    auto arch = [&](QPointF bottomCentre, double w, double h) {
        QPainterPath path(bottomCentre + QPointF(-w / 2, 0));
        path.lineTo(bottomCentre + QPointF(-w / 2, -h + w / 2));
        // Qt measures angles counter-clockwise, so starting at 180 and sweeping -180 passes over
        // the top from left to right.
        path.arcTo(QRectF(bottomCentre.x() - w / 2, bottomCentre.y() - h, w, w), 180, -180);
        path.lineTo(bottomCentre + QPointF(w / 2, 0));
        path.closeSubpath();
        p.setBrush(QColor(70, 90, 120));
        p.setPen(QPen(trim, 0.6));
        p.drawPath(path);
    };
    // Nave with a green pitched roof.
    const QRectF nave(x, groundY - 34 * s, 60 * s, 34 * s);
    block(nave);
    QPainterPath naveRoof(QPointF(nave.left() - 2 * s, nave.top()));
    naveRoof.lineTo(nave.left() + 8 * s, nave.top() - 12 * s);
    naveRoof.lineTo(nave.right() - 8 * s, nave.top() - 12 * s);
    naveRoof.lineTo(nave.right() + 2 * s, nave.top());
    naveRoof.closeSubpath();
    p.setBrush(QColor(60, 125, 95));
    p.setPen(QPen(QColor(30, 70, 50), 0.8));
    p.drawPath(naveRoof);
    for (int i = 0; i < 3; ++i)
        arch(QPointF(nave.left() + (12 + i * 18) * s, groundY - 10 * s), 6 * s, 15 * s);
    // Drum and main dome over the nave.
    const QRectF drum(x + 20 * s, nave.top() - 28 * s, 20 * s, 18 * s);
    block(drum);
    for (int i = 0; i < 2; ++i)
        arch(QPointF(drum.left() + (6 + i * 8) * s, drum.bottom() - 4 * s), 3 * s, 9 * s);
    drawDome(p, QPointF(drum.center().x(), drum.top()), 26 * s, 26 * s);
    // Bell tower at the west end, stepped.
    const QRectF tower(x - 22 * s, groundY - 58 * s, 22 * s, 58 * s);
    block(tower);
    arch(QPointF(tower.center().x(), groundY), 9 * s, 18 * s);
    const QRectF belfry(x - 19 * s, tower.top() - 22 * s, 16 * s, 22 * s);
    block(belfry);
    arch(QPointF(belfry.center().x(), belfry.bottom() - 3 * s), 8 * s, 14 * s);
    QPainterPath tent(QPointF(belfry.left() - 1 * s, belfry.top()));
    tent.lineTo(belfry.center().x(), belfry.top() - 26 * s);
    tent.lineTo(belfry.right() + 1 * s, belfry.top());
    tent.closeSubpath();
    p.setBrush(QColor(60, 125, 95));
    p.setPen(QPen(QColor(30, 70, 50), 0.8));
    p.drawPath(tent);
    // The dome starts 2 * s below the peak of the tent roof and is drawn after it, hiding the
    // point.
    drawDome(p, QPointF(belfry.center().x(), belfry.top() - 24 * s), 9 * s, 10 * s);
}

// Draws a tree standing on groundY, with its parts sized as fractions of h. A fir takes nothing
// from the generator while the other kinds do, so changing a tree's kind also alters what is drawn
// at random after it.
void drawTree(QPainter& p, double x, double groundY, double h, TreeKind kind, Random& random)
{
    p.setPen(Qt::NoPen);
    switch (kind) {
    case TreeKind::Fir: {
        p.setBrush(QColor(80, 55, 35));
        p.drawRect(QRectF(x - h * 0.03, groundY - h * 0.15, h * 0.06, h * 0.15));
        for (int tier = 0; tier < 4; ++tier) {
            // Tiers are 0.38 of h tall but only 0.2 apart, so each overlaps the one below. The top
            // tier starts at 0.7, which puts the tip at 1.08 of h, slightly above the nominal
            // height.
            const double bottom = groundY - h * (0.1 + tier * 0.2);
            const double w = h * (0.42 - tier * 0.08);
            QPainterPath t(QPointF(x - w / 2, bottom));
            t.lineTo(x, bottom - h * 0.38);
            t.lineTo(x + w / 2, bottom);
            t.closeSubpath();
            QLinearGradient g(QPointF(x - w / 2, 0), QPointF(x + w / 2, 0));
            g.setColorAt(0, QColor(40, 110, 60));
            g.setColorAt(1, QColor(18, 60, 35));
            p.setBrush(g);
            p.drawPath(t);
        }
        break;
    }
    case TreeKind::Poplar: {
        p.setBrush(QColor(90, 65, 40));
        p.drawRect(QRectF(x - h * 0.025, groundY - h * 0.2, h * 0.05, h * 0.2));
        for (int i = 0; i < 9; ++i) {
            const double cy = groundY - h * (0.22 + i * 0.085);
            // The sine makes the crown slim at the foot, widest near the middle and narrower again
            // at the top: for h 100 the widths are about 8, 20 and 10. The added 0.03 keeps the
            // ends from shrinking to nothing.
            const double w = h * 0.17 * std::sin(3.1416 * (i + 1) / 10.5) + h * 0.03;
            QRadialGradient g(QPointF(x - w * 0.3, cy - w * 0.3), w * 1.2);
            g.setColorAt(0, QColor(120, 170, 70));
            g.setColorAt(1, QColor(45, 95, 40));
            p.setBrush(g);
            p.drawEllipse(QPointF(x + uniform(random, -1, 1), cy), w * 0.5, h * 0.09);
        }
        break;
    }
    case TreeKind::Birch:
    case TreeKind::Round: {
        const bool birch = kind == TreeKind::Birch;
        p.setBrush(birch ? QColor(235, 232, 222) : QColor(95, 65, 40));
        p.drawRect(QRectF(x - h * 0.035, groundY - h * 0.45, h * 0.07, h * 0.45));
        if (birch) {
            p.setBrush(QColor(40, 40, 40));
            // Four dark marks start at the left edge of the trunk and cover a little over half its
            // width.
            for (int i = 0; i < 4; ++i)
                p.drawRect(QRectF(x - h * 0.035, groundY - h * (0.08 + i * 0.09), h * 0.04, h * 0.012));
        }
        const double r = h * (birch ? 0.24 : 0.3);
        const QColor light = birch ? QColor(150, 195, 80) : QColor(110, 165, 60);
        const QColor dark = birch ? QColor(60, 120, 45) : QColor(35, 90, 35);
        for (int i = 0; i < 7; ++i) {
            // Puffs may shift further up than down. Even the highest and largest one stays below
            // h: it reaches 0.99 of h on a round tree and about 0.92 on a birch.
            const QPointF c(x + uniform(random, -r * 0.6, r * 0.6), groundY - h * 0.62 + uniform(random, -r * 0.5, r * 0.35));
            const double cr = r * uniform(random, 0.55, 0.8);
            QRadialGradient g(c + QPointF(-cr * 0.35, -cr * 0.4), cr * 1.3);
            g.setColorAt(0, light);
            g.setColorAt(1, dark);
            p.setBrush(g);
            p.drawEllipse(c, cr, cr * 0.92);
        }
        break;
    }
    }
}

// Returns the wire attachment points from left to right. The order is the same for every pole, so
// equal indexes on two poles belong to the same wire.
QList<QPointF> drawPole(QPainter& p, double x, double groundY, double height, double armWidth)
{
    const double w = std::max(2.0, height * 0.035);
    QLinearGradient wood(QPointF(x - w / 2, 0), QPointF(x + w / 2, 0));
    wood.setColorAt(0, QColor(120, 90, 60));
    wood.setColorAt(1, QColor(60, 42, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawRect(QRectF(x - w / 2, groundY - height, w, height));
    const double armY = groundY - height * 0.93;
    p.setBrush(QColor(75, 55, 35));
    p.drawRect(QRectF(x - armWidth / 2, armY, armWidth, w * 0.7));
    QList<QPointF> insulators;
    for (double dx : {-0.42, -0.16, 0.16, 0.42}) {
        // For an arm 50 wide the points lie 21 and 8 units either side of the pole. Each is just
        // inside the upper end of its insulator, so a wire drawn to it meets the glass.
        const QPointF top(x + dx * armWidth, armY - w * 0.9);
        p.setBrush(QColor(225, 230, 235));
        p.drawEllipse(top + QPointF(0, w * 0.45), w * 0.38, w * 0.55);
        insulators.append(top);
    }
    return insulators;
}

void drawWire(QPainter& p, QPointF from, QPointF to, double sag, QColor colour, double width)
{
    QPainterPath wire(from);
    // A quadratic curve passes halfway between its chord and its control point, hence the doubled
    // sag. Between (0, 100) and (200, 100) with sag 10, the control point is at y 120 and the wire
    // hangs to 110.
    const QPointF mid = (from + to) / 2 + QPointF(0, sag * 2);
    wire.quadTo(mid, to);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // Without this, a brush left over from an earlier shape would fill the area between the wire
    // and its chord.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wire);
}

// Turns the text into a path so that shadow, outline and gradient share the same shape. The point
// is on the baseline, and alignment decides whether it marks the left end, the middle or the right
// end; vertical flags have no effect.
void drawLettering(QPainter& p, const QString& text, const QFont& font, QPointF baseline,
                   QColor top, QColor bottom, QColor outline, double outlineWidth, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    QPointF origin = baseline;
    if (alignment & Qt::AlignHCenter)
        origin.rx() -= width / 2;
    else if (alignment & Qt::AlignRight)
        origin.rx() -= width;
    QPainterPath path;
    path.addText(origin, font, text);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A soft shadow: the outline drawn several times, widening and fading.
    for (int i = 5; i >= 1; --i) {
        p.setPen(QPen(QColor(0, 0, 0, 22), outlineWidth + i * 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path.translated(2.5, 3));
    }
    // The stroke is centred on the letter edges. The fill drawn afterwards covers its inner half,
    // so only half of outlineWidth shows around the letters.
    p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    QLinearGradient fill(QPointF(0, origin.y() - metrics.ascent()), QPointF(0, origin.y() + metrics.descent() * 0.3));
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

// Darkens towards the corners in place. Pixels are read as QRgb, so the image must have 32 bits
// per pixel, and qRgb writes them back fully opaque.
void vignette(QImage& image, double strength)
{
    const double cx = image.width() / 2.0, cy = image.height() / 2.0;
    const double maxD = std::hypot(cx, cy);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double d = std::hypot(x - cx, y - cy) / maxD;
            // The distance is 0 in the centre and 1 in the corner, where the factor is 1 -
            // strength; strength should stay between 0 and 1. Halfway out with strength 0.4 the
            // factor is still about 0.92, so a channel of 200 becomes 184.
            const double k = 1.0 - strength * std::pow(d, 2.4);
            const QRgb c = line[x];
            line[x] = qRgb(int(qRed(c) * k), int(qGreen(c) * k), int(qBlue(c) * k));
        }
    }
}

// Adds noise in place under the same 32-bit requirement, also leaving pixels opaque. The generator
// is its own, so the grain depends on the seed and not on earlier drawing. amount must not be
// negative, or the range would be reversed.
void grain(QImage& image, int amount, unsigned seed)
{
    Random random(seed);
    std::uniform_int_distribution<int> noise(-amount, amount);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset serves all three channels, so the grain changes brightness rather than
            // adding coloured specks. Clamping stops wrap-around: 250 plus 10 gives 255.
            const int n = noise(random);
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255), std::clamp(qBlue(c) + n, 0, 255));
        }
    }
}

}  // namespace tarvik::pictures
