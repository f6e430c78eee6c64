// The About picture: the program's name beside an old dial telephone.
#include "Pictures.h"
#include "Scenery.h"

#include <QFont>
#include <cmath>

namespace tarvik::pictures {

namespace {

// The scene below is laid out in absolute coordinates for this size, so a change here means moving
// the shapes as well.
constexpr int Width = 574, Height = 337;

// Must run first: its opening fill covers the whole image, which starts with undefined pixels.
void drawBackground(QPainter& p, Random& random)
{
    QLinearGradient night(QPointF(0, 0), QPointF(Width, Height));
    night.setColorAt(0, QColor(14, 34, 78));
    night.setColorAt(0.55, QColor(30, 78, 140));
    night.setColorAt(1, QColor(12, 40, 84));
    p.fillRect(QRectF(0, 0, Width, Height), night);

    // Faint columns of a directory page: names, dots and numbers.
    QFont mono("Liberation Mono");
    // Sizes here are in pixels, not points, so the layout does not depend on the resolution the
    // image reports.
    mono.setPixelSize(10);
    p.setFont(mono);
    // An alpha of 22 out of 255 leaves the text at about 9 percent, a texture rather than
    // something to read.
    p.setPen(QColor(255, 255, 255, 22));
    const char* names[] = {"АБРАМОВ", "БЕЛОВА", "ВАСИЛЬЕВ", "ГРОМОВ", "ДЬЯКОВА", "ЕГОРОВ", "ЖУКОВ", "ЗАЙЦЕВА", "ИВАНОВ", "КОЗЛОВ"};
    // The baselines run from 12 to 345.5, so the last row is cut by the lower edge and the page
    // seems to go on.
    for (int row = 0; row < 30; ++row) {
        const double y = 12 + row * 11.5;
        for (int col = 0; col < 3; ++col) {
            // Row 0 takes names 0, 7 and 4. Stepping by 3 through ten names, a column shows each
            // of them once before it repeats.
            const QString name = QString::fromUtf8(names[(row * 3 + col * 7) % 10]);
            // The bounds are chosen for five digits: 20000 + 79999 is 99999.
            const int number = 20000 + int(uniform(random, 0, 79999));
            p.drawText(QPointF(8 + col * 196, y), name + QStringLiteral(" ........ ") + QString::number(number));
        }
    }
    // A glow behind the telephone.
    QRadialGradient glow(QPointF(140, 200), 190);
    // The glow fades to zero alpha at radius 190, the ellipse's own radius, so no edge is seen.
    glow.setColorAt(0, QColor(255, 210, 130, 120));
    glow.setColorAt(1, QColor(255, 210, 130, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(140, 200), 190, 190);
}

// Builds the outline around `centre`, `length` wide from cup to cup, and leaves the painting to
// the caller. The heights follow from h, which is 28.5 for a length of 190.
QPainterPath handsetShape(QPointF centre, double length)
{
    // A classic handset lying on its side: two cups joined by a bent grip.
    const double h = length * 0.15;
    QPainterPath grip;
    grip.moveTo(centre + QPointF(-length * 0.40, 0));
    grip.cubicTo(centre + QPointF(-length * 0.22, -h * 1.5), centre + QPointF(length * 0.22, -h * 1.5),
                 centre + QPointF(length * 0.40, 0));
    grip.lineTo(centre + QPointF(length * 0.40, h * 0.9));
    // The underside runs back from right to left. In mid-grip the top edge lies at -1.125 h and
    // this one at -0.15 h, so the grip is 0.975 h thick there, close to the 0.9 h at its ends.
    grip.cubicTo(centre + QPointF(length * 0.22, -h * 0.5), centre + QPointF(-length * 0.22, -h * 0.5),
                 centre + QPointF(-length * 0.40, h * 0.9));
    grip.closeSubpath();
    QPainterPath cups;
    cups.addRoundedRect(QRectF(centre.x() - length * 0.5, centre.y() - h * 0.2, length * 0.26, h * 1.7), h * 0.6, h * 0.6);
    cups.addRoundedRect(QRectF(centre.x() + length * 0.24, centre.y() - h * 0.2, length * 0.26, h * 1.7), h * 0.6, h * 0.6);
    // The cups begin at 0.24 of the length and the grip ends at 0.40, so they overlap. Uniting
    // them gives one contour with no pen lines across the joints.
    return grip.united(cups);
}

// Paints from back to front: cord, body, dial, cradle, handset. Each part covers what lies under
// it, so the order matters.
void drawTelephone(QPainter& p)
{
    const QColor red(178, 28, 32), dark(96, 10, 14);
    // Curly cord from the handset down to the base.
    p.setPen(QPen(QColor(60, 8, 10), 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath cord(QPointF(48, 150));
    // Each segment's control points swing 10 to the left and then 10 to the right of a slowly
    // drifting centre line, which makes the curls.
    for (int i = 0; i < 14; ++i) {
        const double t = i / 14.0;
        const QPointF c(40 + t * 6 + 10 * std::sin(t * 3), 160 + t * 120);
        cord.cubicTo(c + QPointF(-10, -3), c + QPointF(10, 5), c + QPointF(0, 8));
    }
    p.drawPath(cord);

    // The body: a rounded trapezoid with a lit top.
    QPainterPath body(QPointF(62, 300));
    body.cubicTo(QPointF(60, 230), QPointF(80, 176), QPointF(140, 170));
    body.cubicTo(QPointF(200, 176), QPointF(220, 230), QPointF(218, 300));
    body.closeSubpath();
    QLinearGradient lacquer(QPointF(62, 170), QPointF(218, 300));
    lacquer.setColorAt(0, red.lighter(150));
    lacquer.setColorAt(0.45, red);
    lacquer.setColorAt(1, dark);
    p.setPen(QPen(QColor(50, 5, 8), 1.5));
    p.setBrush(lacquer);
    p.drawPath(body);
    p.setBrush(QColor(40, 5, 6));
    p.drawRoundedRect(QRectF(54, 296, 172, 12), 5, 5);

    // The dial with its ten finger holes.
    const QPointF dial(140, 240);
    // The gradient's centre is shifted up and left of the dial's, as if the light came from there.
    QRadialGradient chrome(dial + QPointF(-12, -12), 50);
    chrome.setColorAt(0, QColor(250, 250, 250));
    chrome.setColorAt(1, QColor(150, 150, 160));
    p.setBrush(chrome);
    p.setPen(QPen(QColor(80, 80, 90), 1.2));
    p.drawEllipse(dial, 42, 42);
    p.setBrush(QColor(245, 240, 225));
    p.drawEllipse(dial, 14, 14);
    QFont digits("DejaVu Sans");
    digits.setPixelSize(8);
    digits.setBold(true);
    p.setFont(digits);
    for (int i = 0; i < 10; ++i) {
        // The sine is negated below because y grows downwards. Hole 0 lies at 30 degrees, near
        // (165, 225), and hole 9 at 300 degrees. That leaves a wider gap at the lower right, where
        // the finger stop goes.
        const double a = (30 + i * 30) * 3.14159265 / 180;  // "1" at two o'clock
        const QPointF hole = dial + QPointF(std::cos(a) * 29, -std::sin(a) * 29);
        p.setBrush(QColor(250, 246, 236));
        p.setPen(QPen(QColor(90, 90, 100), 1));
        p.drawEllipse(hole, 8.5, 8.5);
        p.setPen(QColor(60, 20, 20));
        // The modulo turns the tenth hole's 10 into "0".
        p.drawText(QRectF(hole.x() - 6, hole.y() - 6, 12, 12), Qt::AlignCenter, QString::number((i + 1) % 10));
    }
    p.setPen(QPen(QColor(200, 200, 205), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(dial + QPointF(26, 15), dial + QPointF(40, 23));  // the finger stop

    // Cradle and handset.
    p.setPen(QPen(QColor(50, 5, 8), 1.5));
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(76, 168, 30, 16), 5, 5);
    p.drawRoundedRect(QRectF(174, 168, 30, 16), 5, 5);
    QPainterPath handset = handsetShape(QPointF(140, 160), 190);
    QLinearGradient shine(QPointF(0, 130), QPointF(0, 190));
    shine.setColorAt(0, red.lighter(170));
    shine.setColorAt(0.5, red);
    shine.setColorAt(1, dark);
    p.setBrush(shine);
    p.drawPath(handset);
    p.setPen(QPen(QColor(255, 255, 255, 120), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Without this the open curve would be filled down to its chord with the handset's gradient.
    p.setBrush(Qt::NoBrush);
    QPainterPath highlight(QPointF(90, 146));
    highlight.cubicTo(QPointF(110, 136), QPointF(170, 136), QPointF(190, 146));
    p.drawPath(highlight);
}

// The right-hand column is set about x = 392, which is also the middle of the gilt rule from 262
// to 522.
void drawName(QPainter& p)
{
    QFont chancery("Z003");
    chancery.setPixelSize(112);
    drawLettering(p, QStringLiteral("Tarvik"), chancery, QPointF(392, 150), QColor(255, 248, 210), QColor(240, 175, 55),
                  QColor(40, 20, 5), 3.0, Qt::AlignHCenter);
    QFont serif("C059");
    serif.setPixelSize(23);
    serif.setBold(true);
    drawLettering(p, QStringLiteral("Телефонный справочник"), serif, QPointF(392, 208), Qt::white, QColor(215, 228, 255),
                  QColor(10, 25, 60), 2.0, Qt::AlignHCenter);
    drawLettering(p, QStringLiteral("Тальминска"), serif, QPointF(392, 236), Qt::white, QColor(215, 228, 255),
                  QColor(10, 25, 60), 2.0, Qt::AlignHCenter);
    // The same font object is changed for the version line, so the two title lines have to be
    // drawn before this.
    serif.setPixelSize(16);
    serif.setBold(false);
    serif.setItalic(true);
    drawLettering(p, QStringLiteral("Версия 1.01  \u00b7  2006  \u00b7  Morvek Soft"), serif, QPointF(392, 292),
                  QColor(255, 236, 180), QColor(240, 200, 120), QColor(10, 25, 60), 1.5, Qt::AlignHCenter);
    // A gilt rule between the name and the version line.
    QLinearGradient rule(QPointF(262, 0), QPointF(522, 0));
    // Zero alpha at both ends lets the rule fade into the background.
    rule.setColorAt(0, QColor(240, 190, 80, 0));
    rule.setColorAt(0.5, QColor(250, 215, 120));
    rule.setColorAt(1, QColor(240, 190, 80, 0));
    p.fillRect(QRectF(262, 258, 260, 2), rule);
}

}  // namespace

QImage aboutPicture()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    // A constant seed keeps the directory page the same from one run to the next.
    Random random(1101);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(p, random);
    drawTelephone(p);
    drawName(p);
    return image;
}

}  // namespace tarvik::pictures
