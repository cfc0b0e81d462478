/*
 * Builds the vertical gradients and the selectively rounded outlines that track drawing needs.
 * Both gradient overloads put five evenly spaced stops between the rectangle's top and bottom
 * edges, and roundedRect returns a closed path to fill or clip with.
 */
#include "utils/images/track_image_paint.h"

#include <algorithm>

namespace kadenzo::track_image
{

QLinearGradient quarterGradient(const QRectF& rect, const std::array<QRgb, 5>& colors)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    for (std::size_t i = 0; i < colors.size(); ++i)
    {
        // fromRgba keeps the alpha byte, which the plain QRgb constructor of QColor ignores.
        gradient.setColorAt(double(i) / 4.0, QColor::fromRgba(colors[i]));
    }
    return gradient;
}

QLinearGradient quarterGradient(const QRectF& rect, const QColor& color,
                                const std::array<double, 5>& opacities)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    for (std::size_t i = 0; i < opacities.size(); ++i)
    {
        QColor shade = color;
        // The opacity replaces the colour's own alpha; the two are not multiplied.
        shade.setAlphaF(float(opacities[i]));
        gradient.setColorAt(double(i) / 4.0, shade);
    }
    return gradient;
}

QPainterPath roundedRect(const QRectF& rect, double radius, int corners)
{
    QPainterPath path;
    if (rect.isEmpty())
    {
        return path;
    }
    const bool tl = (corners & topLeft) != 0;
    const bool tr = (corners & topRight) != 0;
    const bool br = (corners & bottomRight) != 0;
    const bool bl = (corners & bottomLeft) != 0;
    // One scale for all corners, so that no two neighbours overlap.
    double scale = 1.0;
    // Compares the radii on one side with its length. A 10 x 40 rectangle with all corners at
    // radius 8 needs 16 across its width, so the scale becomes 10 / 16 and each radius 5.
    const auto fit = [&](bool a, bool b, double side)
    {
        const double sum = (a ? radius : 0.0) + (b ? radius : 0.0);
        if (sum > side)
        {
            scale = std::min(scale, side / sum);
        }
    };
    fit(tl, tr, rect.width());
    fit(bl, br, rect.width());
    fit(tl, bl, rect.height());
    fit(tr, br, rect.height());
    const double r = std::max(0.0, radius * scale);
    const double d = 2 * r;
    const double left = rect.left();
    const double right = rect.right();
    const double top = rect.top();
    const double bottom = rect.bottom();

    // Runs clockwise from the top edge. Qt counts arc angles counterclockwise from three o'clock,
    // hence the negative sweeps; a square corner is just the point where two lines meet.
    path.moveTo(tl ? left + r : left, top);
    path.lineTo(tr ? right - r : right, top);
    if (tr && r > 0)
    {
        path.arcTo(QRectF(right - d, top, d, d), 90, -90);
    }
    path.lineTo(right, br ? bottom - r : bottom);
    if (br && r > 0)
    {
        path.arcTo(QRectF(right - d, bottom - d, d, d), 0, -90);
    }
    path.lineTo(bl ? left + r : left, bottom);
    if (bl && r > 0)
    {
        path.arcTo(QRectF(left, bottom - d, d, d), 270, -90);
    }
    path.lineTo(left, tl ? top + r : top);
    if (tl && r > 0)
    {
        path.arcTo(QRectF(left, top, d, d), 180, -90);
    }
    path.closeSubpath();
    return path;
}

} // namespace kadenzo::track_image
