#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace kadenzo
{

// One outer shadow of a box, as the designs give it: colour, offset and blur
// radius (spread 0, normal blur).
struct BoxShadow
{
    QColor color;
    QPointF offset;
    double blurRadius = 0;

    bool operator==(const BoxShadow& other) const
    {
        return color == other.color && offset == other.offset && blurRadius == other.blurRadius;
    }
};

// The Gaussian sigma of a blur radius: 0.57735 × r + 0.5 (0 without blur).
double blurSigma(double blurRadius);

// How far the shadows reach past the box on any side (offset plus blur):
// the margin a widget keeps free around its box so the shadows are not cut.
int shadowMargin(const std::vector<BoxShadow>& shadows);

// How far the painted shadows reach past the box on any side, to their last
// visible pixel (offset plus three sigmas of the blur).
int shadowReach(const std::vector<BoxShadow>& shadows);

// Paints box shadows from blurred pixmaps, blurring each (box size, corner
// radius, shadow set, pixel ratio) once; the asset image service keeps
// them. Offsets and blur are in the box's
// units, so the shadow scales with everything the painter draws. UI thread.
class BoxShadowPainter
{
public:
    // Paints `shadows` of a rounded box at `box` (radius `radius`) below it,
    // blurred at `devicePixelRatio` device pixels per unit.
    static void paint(QPainter& painter, const QRectF& box, double radius,
                      const std::vector<BoxShadow>& shadows, double devicePixelRatio);
    // The same, blurred at the painter's own resolution (its scale times
    // its device's pixel ratio), so a scaled painter draws it pixel for
    // pixel.
    static void paint(QPainter& painter, const QRectF& box, double radius,
                      const std::vector<BoxShadow>& shadows);
    // How many blurred pixmaps were made since the start (tests, benchmark).
    static int blurCount();
    // Forgets the blurred pixmaps kept.
    static void clearCache();
};

} // namespace kadenzo
