// The author's photograph: at the desk by the window, working on the program.
#include "Pictures.h"
#include "Scenery.h"

#include <QFont>
#include <cmath>

namespace tarvik::pictures {

namespace {

// As in the other picture, the shapes are placed in absolute coordinates for this size.
constexpr int Width = 774, Height = 491;
// The line where the wall ends and the desk begins. The books, mug, keyboard and mouse are placed
// from it, but the monitor and most of the figure have fixed coordinates and would have to be
// moved by hand.
constexpr double DeskTop = 306;

void drawRoom(QPainter& p)
{
    fillVertical(p, QRectF(0, 0, Width, DeskTop),
                 {{0.0, QColor(214, 196, 165)}, {1.0, QColor(236, 220, 190)}});
    // Striped wallpaper with a small repeating figure.
    p.setPen(Qt::NoPen);
    // Stripes 8 wide repeat every 24 pixels, and the figures stand at x + 16, midway across the
    // plain strip between two stripes.
    for (int x = 0; x < Width; x += 24) {
        p.setBrush(QColor(190, 165, 125, 38));
        p.drawRect(QRectF(x, 0, 8, DeskTop));
        p.setBrush(QColor(170, 120, 90, 45));
        // Odd columns are shifted by 18, half the step of 36: the column at x = 0 starts at 12,
        // the one at 24 starts at 30.
        for (int y = 12; y < DeskTop; y += 36)
            p.drawEllipse(QPointF(x + 16, y + (x / 24 % 2) * 18), 2.2, 3.2);
    }
    // Light falling from the window onto the wall.
    QRadialGradient light(QPointF(130, 150), 330);
    // The light keeps its colour and loses only its alpha, so it melts into the wallpaper without
    // a visible ring.
    light.setColorAt(0, QColor(255, 250, 230, 120));
    light.setColorAt(1, QColor(255, 250, 230, 0));
    p.setBrush(light);
    p.drawRect(QRectF(0, 0, Width, DeskTop));
}

// Paints the view first and the woodwork over its edges. The cloud, hills, houses and tree draw
// from the one generator in turn, so reordering them changes their shapes and those of the desk's
// grain later.
void drawWindowView(QPainter& p, Random& random)
{
    const QRectF frame(34, 30, 196, 226);
    const QRectF glass = frame.adjusted(10, 10, -10, -10);
    p.save();
    // The scenery may run past the panes; the clip keeps it off the wall. It is lifted again
    // before the frame, which lies outside the glass.
    p.setClipRect(glass);
    fillVertical(p, glass, {{0.0, QColor(95, 150, 215)}, {0.75, QColor(185, 215, 240)}, {1.0, QColor(225, 235, 240)}});
    drawCloud(p, QPointF(100, 80), 110, random, QColor(255, 255, 255, 220), QColor(210, 220, 235, 180));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 150, 130));
    p.drawPath(ridge(glass.left(), glass.right(), 196, 10, glass.bottom(), random));
    // A step of 46 leaves 8 between houses 38 wide. Even and odd ones take different wall and roof
    // colours.
    for (int i = 0; i < 4; ++i) {
        House h;
        h.x = glass.left() + 4 + i * 46;
        h.groundY = 236;
        h.width = 38;
        h.wallHeight = 24;
        h.roofHeight = 15;
        h.windowColumns = 2;
        h.door = false;
        h.wall = i % 2 ? QColor(235, 225, 200) : QColor(200, 140, 110);
        h.roof = i % 2 ? QColor(90, 110, 70) : QColor(140, 50, 40);
        // It is daytime outside, so no share of the windows is lit.
        h.litShare = 0;
        drawHouse(p, h, random);
    }
    drawChurch(p, 166, 222, 0.55);
    drawTree(p, 58, 246, 70, TreeKind::Birch, random);
    p.restore();

    // Frame, cross bars and sill.
    p.setPen(QPen(QColor(170, 165, 155), 1));
    p.setBrush(QColor(248, 246, 240));
    // With the path's default odd-even rule the inner rectangle becomes a hole, so filling the
    // frame leaves the view in the glass untouched.
    QPainterPath wood;
    wood.addRect(frame);
    wood.addRect(glass);
    p.drawPath(wood);
    p.drawRect(QRectF(glass.center().x() - 4, glass.top(), 8, glass.height()));
    // The bar sits 36 percent down the glass, centred near y = 114, which makes the upper panes
    // the smaller ones.
    p.drawRect(QRectF(glass.left(), glass.top() + glass.height() * 0.36 - 4, glass.width(), 8));
    p.setBrush(QColor(235, 232, 225));
    p.drawRect(QRectF(frame.left() - 12, frame.bottom(), frame.width() + 24, 10));

    // Curtains gathered at both sides.
    for (int side = 0; side < 2; ++side) {
        // Both curtains have the same shape, 44 wide. They start at x = 8 and 212, so each
        // overlaps the frame by 18.
        const double x0 = side == 0 ? frame.left() - 26 : frame.right() - 18;
        QPainterPath curtain(QPointF(x0, 14));
        curtain.lineTo(x0 + 44, 14);
        curtain.cubicTo(QPointF(x0 + 30, 120), QPointF(x0 + 40, 200), QPointF(x0 + 38, 280));
        curtain.lineTo(x0 + 2, 282);
        curtain.closeSubpath();
        QLinearGradient folds(QPointF(x0, 0), QPointF(x0 + 44, 0));
        // Seven stops alternate light and dark, giving three dark folds with light cloth at both
        // edges.
        for (int k = 0; k <= 6; ++k)
            folds.setColorAt(k / 6.0, k % 2 ? QColor(150, 40, 45) : QColor(196, 70, 70));
        p.setPen(QPen(QColor(110, 30, 35), 0.8));
        p.setBrush(folds);
        p.drawPath(curtain);
    }
    // The rod comes after the curtains so that it covers their top edges at y = 14.
    p.setPen(QPen(QColor(120, 90, 50), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(frame.left() - 34, 14), QPointF(frame.right() + 34, 14));
}

void drawShelf(QPainter& p)
{
    // A shelf of books on the right-hand wall.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 80, 45));
    p.drawRect(QRectF(560, 120, 214, 10));
    const QColor spines[] = {{140, 40, 40}, {40, 80, 130}, {60, 110, 60}, {180, 140, 60}, {90, 60, 110}, {30, 30, 35}};
    double x = 572;
    // Sizes come from remainders, not from the generator, so the shelf can change without altering
    // anything random. Book 1 is 10 wide and 67 high, book 2 is 11 by 58; the row ends at x = 743,
    // inside the picture.
    for (int i = 0; i < 14; ++i) {
        const double w = 9 + (i * 7) % 6, h = 54 + (i * 13) % 22;
        p.setBrush(spines[i % 6]);
        // Subtracting the height from 120 stands each book on the board, whatever its size.
        p.drawRect(QRectF(x, 120 - h, w, h));
        p.setBrush(QColor(230, 200, 120, 150));
        p.drawRect(QRectF(x + 1, 120 - h + 8, w - 2, 2));
        x += w + 1;
    }
    // A framed diploma.
    p.setPen(QPen(QColor(90, 60, 30), 4));
    p.setBrush(QColor(250, 245, 230));
    p.drawRect(QRectF(600, 160, 110, 80));
    p.setPen(QPen(QColor(120, 110, 100), 1.5));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(615, 182 + i * 12), QPointF(695 - (i % 2) * 20, 182 + i * 12));
}

// Positions are taken from `screen`, but bars and rows have fixed pixel heights, so a larger
// screen shows more rows, not bigger ones. The monitor passes an area of 174 x 124.
void drawScreen(QPainter& p, const QRectF& screen)
{
    // The program itself on the screen: a window with its grid of subscribers.
    p.fillRect(screen, QColor(0, 110, 110));
    const QRectF window = screen.adjusted(8, 8, -8, -8);
    p.fillRect(window, QColor(192, 192, 192));
    QLinearGradient title(window.topLeft(), window.topRight());
    title.setColorAt(0, QColor(10, 36, 106));
    title.setColorAt(1, QColor(166, 202, 240));
    p.fillRect(QRectF(window.left(), window.top(), window.width(), 9), title);
    p.fillRect(QRectF(window.left() + 4, window.top() + 13, 8, 7), QColor(40, 120, 40));
    p.fillRect(QRectF(window.left() + 14, window.top() + 13, 8, 7), QColor(180, 40, 40));
    p.fillRect(QRectF(window.left() + 40, window.top() + 12, 40, 10), Qt::white);
    // Leaves 28 above for the title and buttons and 10 below: a window 108 high gets a grid of 70.
    const QRectF grid(window.left() + 2, window.top() + 28, window.width() - 4, window.height() - 38);
    p.fillRect(grid, QColor(255, 255, 225));
    p.fillRect(QRectF(grid.left(), grid.top(), grid.width(), 7), QColor(135, 206, 235));
    p.setPen(QPen(QColor(150, 150, 150), 0.5));
    for (double y = grid.top() + 7; y < grid.bottom(); y += 6)
        p.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
    for (double f : {0.18, 0.55, 0.85, 0.93})
        p.drawLine(QPointF(grid.left() + grid.width() * f, grid.top()), QPointF(grid.left() + grid.width() * f, grid.bottom()));
    // The header takes 7 and each row 6, so an offset of 25 is exactly the fourth row, the
    // selected one. It is filled after the grid lines to hide them and before the text strokes.
    p.fillRect(QRectF(grid.left(), grid.top() + 25, grid.width(), 6), QColor(10, 36, 106));
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    // Starts 3 below the header, the middle of the first row. The remainder of y varies the stroke
    // lengths: y = 184 gives 0.12 of the grid's width, y = 190 gives 0.11.
    for (double y = grid.top() + 10; y < grid.bottom() - 2; y += 6)
        for (double f : {0.03, 0.21, 0.58})
            p.drawLine(QPointF(grid.left() + grid.width() * f, y), QPointF(grid.left() + grid.width() * (f + 0.1 + std::fmod(y, 7) * 0.01), y));
    // Glass reflection.
    QLinearGradient shine(screen.topLeft(), screen.bottomRight());
    // Goes on last, since the reflection lies over the whole screen, and is gone at 40 percent of
    // the diagonal.
    shine.setColorAt(0, QColor(255, 255, 255, 70));
    shine.setColorAt(0.4, QColor(255, 255, 255, 0));
    p.fillRect(screen, shine);
}

// Fills the picture from DeskTop down to the lower edge, which the room leaves unpainted, and then
// sets the objects on top.
void drawDesk(QPainter& p, Random& random)
{
    // Desk top and front, warm wood.
    fillVertical(p, QRectF(0, DeskTop, Width, 22), {{0.0, QColor(150, 98, 58)}, {1.0, QColor(120, 75, 42)}});
    fillVertical(p, QRectF(0, DeskTop + 22, Width, Height - DeskTop - 22),
                 {{0.0, QColor(96, 58, 32)}, {1.0, QColor(60, 36, 20)}});
    p.setPen(QPen(QColor(70, 40, 20, 90), 0.8));
    for (int i = 0; i < 30; ++i) {
        const double y = DeskTop + 24 + uniform(random, 0, Height - DeskTop - 30);
        // The left end is asked for within 0 to 300 and the right from 400 on, so a grain line is
        // at least 100 long and tilts by 3 at most.
        p.drawLine(QPointF(uniform(random, 0, 300), y), QPointF(uniform(random, 400, Width), y + uniform(random, -3, 3)));
    }

    // Books and a mug on the left.
    const QColor books[] = {{40, 70, 120}, {150, 50, 40}, {200, 170, 80}, {50, 100, 70}};
    for (int i = 0; i < 4; ++i) {
        // Each book lies 12 higher than the one before and is 3 shorter at both ends. The first
        // spans y 294 to 306 and so rests on the desk.
        QRectF b(30 + i * 3, DeskTop - 12 - i * 12, 112 - i * 6, 12);
        p.setPen(QPen(books[i].darker(150), 0.8));
        p.setBrush(books[i]);
        p.drawRect(b);
        p.setBrush(QColor(245, 240, 225));
        p.drawRect(QRectF(b.right() - 5, b.top() + 2, 4, b.height() - 4));
    }
    QRectF mug(160, DeskTop - 34, 26, 32);
    p.setPen(QPen(QColor(120, 30, 30), 1));
    p.setBrush(QColor(200, 50, 45));
    p.drawRoundedRect(mug, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(180, 45, 40), 4));
    // drawArc counts in sixteenths of a degree, counter-clockwise. From six o'clock it sweeps half
    // a turn through three o'clock, leaving the right half of the circle as the handle.
    p.drawArc(QRectF(mug.right() - 6, mug.top() + 7, 14, 14), -90 * 16, 180 * 16);
    p.setPen(QPen(QColor(255, 255, 255, 110), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 2; ++i) {
        QPainterPath steam(QPointF(168 + i * 9, mug.top() - 4));
        steam.cubicTo(QPointF(162 + i * 9, mug.top() - 14), QPointF(176 + i * 9, mug.top() - 20), QPointF(168 + i * 9, mug.top() - 32));
        p.drawPath(steam);
    }

    // The monitor: a beige cathode-ray set on a stand.
    const QRectF case_(222, 120, 214, 172);
    QLinearGradient plastic(case_.topLeft(), case_.bottomRight());
    plastic.setColorAt(0, QColor(236, 232, 218));
    plastic.setColorAt(1, QColor(190, 184, 166));
    p.setPen(QPen(QColor(130, 125, 110), 1.2));
    p.setBrush(plastic);
    // Drawn before the case, which hides it except for the lowest 8 pixels.
    p.drawRoundedRect(case_.adjusted(20, 18, -20, 8), 10, 10);  // the bulge behind
    p.drawRoundedRect(case_, 8, 8);
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(case_.adjusted(14, 12, -14, -24), 6, 6);
    // The screen is inset by 6 on each side from the dark surround above. drawScreen leaves its
    // own pen behind, so pen and brush are set again afterwards.
    drawScreen(p, case_.adjusted(20, 18, -20, -30));
    p.setBrush(QColor(90, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(case_.right() - 20, case_.bottom() - 11), 2.5, 2.5);
    p.setBrush(QColor(200, 195, 180));
    p.setPen(QPen(QColor(130, 125, 110), 1));
    p.drawRect(QRectF(300, case_.bottom(), 58, 8));
    // The foot reaches from 299 to 307: it overlaps the neck by one pixel and stands on the desk's
    // edge at 306.
    p.drawRoundedRect(QRectF(280, case_.bottom() + 7, 98, 8), 3, 3);

    // Keyboard in perspective.
    QPolygonF keyboard({QPointF(250, DeskTop + 4), QPointF(410, DeskTop + 4), QPointF(424, DeskTop + 20), QPointF(236, DeskTop + 20)});
    p.setBrush(QColor(225, 220, 205));
    p.setPen(QPen(QColor(140, 135, 120), 1));
    p.drawPolygon(keyboard);
    p.setPen(QPen(QColor(170, 165, 150), 0.7));
    for (int row = 0; row < 4; ++row) {
        const double y = DeskTop + 6.5 + row * 3.6, inset = 14 - row * 3.3;
        for (double x = 250 - row * 3.3 + 2; x < 410 + row * 3.3 - 2; x += 7)
            p.drawRect(QRectF(x + 0.5 - inset + 14, y, 5, 2.6));
    }
    // Mouse on its mat.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 110));
    p.drawRoundedRect(QRectF(436, DeskTop + 4, 54, 16), 3, 3);
    p.setBrush(QColor(230, 226, 212));
    p.drawEllipse(QRectF(452, DeskTop + 6, 16, 11));
}

// The figure is nearest to the viewer, so it is painted after the desk. Its parts overlap from the
// chair to the spectacles, and the shapes rely on the pen staying off except where a line is
// wanted.
void drawFigure(QPainter& p)
{
    // The author, seen over the shoulder, looking at the screen.
    QPainterPath chair(QPointF(470, 260));
    chair.cubicTo(QPointF(470, 230), QPointF(600, 230), QPointF(600, 260));
    chair.lineTo(QPointF(604, Height));
    chair.lineTo(QPointF(466, Height));
    chair.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 48));
    p.drawPath(chair);

    QPainterPath body(QPointF(430, Height));
    body.lineTo(QPointF(436, 300));
    body.cubicTo(QPointF(436, 240), QPointF(470, 222), QPointF(516, 220));
    body.cubicTo(QPointF(570, 222), QPointF(600, 246), QPointF(606, 300));
    body.lineTo(QPointF(612, Height));
    body.closeSubpath();
    // The gradient runs across the body's own width, 430 to 612, with the lighter wool on the side
    // of the window.
    QLinearGradient wool(QPointF(430, 0), QPointF(612, 0));
    wool.setColorAt(0, QColor(70, 110, 80));
    wool.setColorAt(0.6, QColor(45, 80, 55));
    wool.setColorAt(1, QColor(25, 50, 35));
    p.setBrush(wool);
    p.drawPath(body);
    // Knitted ribs.
    p.save();
    p.setClipPath(body);
    p.setPen(QPen(QColor(0, 0, 0, 30), 2));
    // The ribs lean 6 to the left on their way down, so the loop goes on past the body's right
    // edge at 612 to fill the lower corner; the clip cuts off the rest.
    for (double x = 430; x < 620; x += 7)
        p.drawLine(QPointF(x, 230), QPointF(x - 6, Height));
    // The clip has to go before the arm is drawn: the arm reaches out to x = 396, well outside the
    // body.
    p.restore();

    // The arm reaching for the keyboard.
    QPainterPath arm(QPointF(450, 250));
    arm.cubicTo(QPointF(420, 270), QPointF(400, 300), QPointF(396, DeskTop + 8));
    arm.lineTo(QPointF(422, DeskTop + 12));
    arm.cubicTo(QPointF(432, 300), QPointF(452, 286), QPointF(472, 276));
    arm.closeSubpath();
    p.setBrush(QColor(55, 92, 65));
    p.drawPath(arm);
    p.setBrush(QColor(236, 190, 160));
    // The hand covers the open end of the sleeve and lies over the keyboard, whose top is between
    // 310 and 326.
    p.drawEllipse(QPointF(400, DeskTop + 12), 11, 6);

    // A white shirt collar.
    p.setBrush(QColor(240, 240, 236));
    QPainterPath collar(QPointF(492, 224));
    collar.lineTo(QPointF(516, 246));
    collar.lineTo(QPointF(540, 224));
    collar.lineTo(QPointF(532, 214));
    collar.lineTo(QPointF(500, 214));
    collar.closeSubpath();
    p.drawPath(collar);

    // Neck and head in profile, turned towards the screen.
    p.setBrush(QColor(222, 176, 146));
    // Painted over the collar, so that the neck rises out of it, and under the face, whose chin
    // and jaw hide its upper end.
    p.drawRect(QRectF(502, 188, 28, 34));
    // One closed contour that goes down the front of the face and back up behind the head. Each
    // curve starts where the last one ended, so moving an end point reshapes two features.
    QPainterPath face(QPointF(506, 116));
    face.cubicTo(QPointF(492, 118), QPointF(484, 128), QPointF(483, 142));   // forehead
    face.cubicTo(QPointF(482, 148), QPointF(478, 152), QPointF(470, 164));   // nose bridge to tip
    face.cubicTo(QPointF(468, 168), QPointF(474, 171), QPointF(479, 172));   // under the nose
    face.lineTo(QPointF(478, 178));                                          // upper lip
    face.quadTo(QPointF(482, 181), QPointF(479, 185));                       // lips
    face.cubicTo(QPointF(478, 194), QPointF(484, 201), QPointF(494, 203));   // chin
    face.cubicTo(QPointF(510, 206), QPointF(530, 200), QPointF(540, 186));   // jaw
    face.cubicTo(QPointF(556, 160), QPointF(548, 118), QPointF(506, 116));   // back of the head
    face.closeSubpath();
    // Centred near the eye, so the front of the face is bright and the back of the head falls into
    // shade.
    QRadialGradient skin(QPointF(490, 150), 60);
    skin.setColorAt(0, QColor(246, 208, 180));
    skin.setColorAt(1, QColor(212, 160, 130));
    p.setBrush(skin);
    p.drawPath(face);
    // Eye, brow and a hint of the mouth.
    p.setBrush(QColor(60, 40, 30));
    p.drawEllipse(QPointF(488, 150), 2.2, 1.6);
    p.setPen(QPen(QColor(90, 60, 35), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(483, 143), QPointF(495, 142));
    p.setPen(QPen(QColor(170, 100, 90), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(479, 181), QPointF(485, 181));
    // Turns off the mouth's pen, which would otherwise outline the hair.
    p.setPen(Qt::NoPen);
    // Hair over the crown and the back of the head.
    QPainterPath hair(QPointF(484, 134));
    hair.cubicTo(QPointF(484, 112), QPointF(512, 100), QPointF(536, 108));
    hair.cubicTo(QPointF(560, 120), QPointF(560, 160), QPointF(546, 190));
    hair.cubicTo(QPointF(540, 170), QPointF(532, 150), QPointF(512, 134));
    hair.cubicTo(QPointF(502, 128), QPointF(492, 128), QPointF(484, 134));
    QLinearGradient hairShade(QPointF(480, 100), QPointF(560, 200));
    hairShade.setColorAt(0, QColor(120, 82, 48));
    hairShade.setColorAt(1, QColor(55, 35, 20));
    p.setBrush(hairShade);
    p.drawPath(hair);
    // A fringe of loose strands over the forehead.
    QPainterPath fringe(QPointF(483, 136));
    fringe.lineTo(QPointF(488, 126));
    // Each pass adds one strand: down to 134 or 137 by turns, then back up to 124. Pass 0 goes
    // through (492, 134) and (495, 124).
    for (int i = 0; i < 5; ++i) {
        const double x = 490 + i * 6;
        fringe.lineTo(QPointF(x + 2, 134 + (i % 2) * 3));
        fringe.lineTo(QPointF(x + 5, 124));
    }
    // The closing point lies within the hair, and the brush is still the hair's gradient, so the
    // seam does not show.
    fringe.lineTo(QPointF(500, 112));
    fringe.closeSubpath();
    p.drawPath(fringe);
    // Ear, and the spectacles with their arm running to it.
    p.setBrush(QColor(226, 170, 140));
    p.drawEllipse(QPointF(524, 162), 6.5, 10);
    p.setPen(QPen(QColor(35, 35, 35), 1.8));
    // Runs from the lens's right rim at 494 to the ear, which begins at 517.5. The ear is drawn
    // after the hair so that it is not covered.
    p.drawLine(QPointF(494, 149), QPointF(520, 156));
    // Low alpha keeps the eye visible through the lens.
    p.setBrush(QColor(200, 230, 255, 50));
    p.drawEllipse(QPointF(487, 151), 7, 6);
}

}  // namespace

// Paints from the far wall to the near figure, then treats the finished image as a photograph. The
// room and the desk together cover each pixel, which matters because a new image has undefined
// contents.
QImage authorPhotograph()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    // The constant seed repeats the same scene on each run. The generator is passed by reference
    // from window to desk, so the order of those two calls is part of the picture.
    Random random(1984);
    {
        // The block closes the painter before the vignette and the grain work on the image itself.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawRoom(p);
        drawWindowView(p, random);
        drawShelf(p);
        drawDesk(p, random);
        drawFigure(p);
        // The warm light of a late afternoon.
        p.fillRect(QRectF(0, 0, Width, Height), QColor(255, 200, 120, 22));
    }
    vignette(image, 0.45);
    grain(image, 5, 7);
    return image;
}

}  // namespace tarvik::pictures
