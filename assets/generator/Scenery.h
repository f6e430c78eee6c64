#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <random>

namespace tarvik::pictures {

// Drawing pieces shared by the pictures: a small town under an open sky.
// Every random choice comes from a seeded generator, so regenerating the
// pictures gives the same files.
using Random = std::mt19937;

double uniform(Random& random, double from, double to);

void fillVertical(QPainter& p, const QRectF& area, const QGradientStops& stops);
void drawSun(QPainter& p, QPointF centre, double radius, QColor core, QColor glow);
void drawCloud(QPainter& p, QPointF centre, double width, Random& random, QColor light, QColor shade);

// A ridge line from x0 to x1 around baseY, filled down to `bottom`.
QPainterPath ridge(double x0, double x1, double baseY, double amplitude, double bottom, Random& random);

struct House {
    double x = 0, groundY = 0, width = 60, wallHeight = 40, roofHeight = 24;
    QColor wall{230, 214, 180}, roof{150, 52, 40}, trim{250, 250, 245};
    int windowColumns = 2, windowRows = 1;
    bool door = true, chimney = true, gable = false;
    double litShare = 0.3;  // how many windows glow warm
};
void drawHouse(QPainter& p, const House& house, Random& random);

// A five-storey block of flats with a flat roof.
void drawBlock(QPainter& p, double x, double groundY, double width, double height, QColor wall,
               int columns, int floors, Random& random);

// A white church with an onion dome, a bell tower and crosses.
void drawChurch(QPainter& p, double x, double groundY, double scale);

enum class TreeKind { Round, Poplar, Fir, Birch };
void drawTree(QPainter& p, double x, double groundY, double height, TreeKind kind, Random& random);

// A wooden telephone pole with a cross-arm; returns the insulator points.
QList<QPointF> drawPole(QPainter& p, double x, double groundY, double height, double armWidth);
void drawWire(QPainter& p, QPointF from, QPointF to, double sag, QColor colour, double width);

// Lettering with a soft shadow, a dark outline and a vertical gradient fill.
void drawLettering(QPainter& p, const QString& text, const QFont& font, QPointF baseline,
                   QColor top, QColor bottom, QColor outline, double outlineWidth,
                   Qt::Alignment alignment = Qt::AlignLeft);

// Photographic finish: darkened corners and a fine grain.
void vignette(QImage& image, double strength);
void grain(QImage& image, int amount, unsigned seed);

}  // namespace tarvik::pictures
