/*
 * Builds a closed pie slice of the ellipse that fills the given size.
 */
#include "utils/painters/drum_head_clipper.h"

#include <algorithm>

namespace kadenzo
{

QPainterPath DrumHeadClipper::clip(const QSizeF& size) const
{
    QPainterPath path;
    // Three pieces sweep 135 degrees. Zero or less gives an empty path, and more than eight are
    // capped at a full turn.
    const double sweep = m_pieces / 8 * 360;
    if (sweep <= 0)
    {
        return path;
    }
    const QRectF oval(QPointF(0, 0), size);
    path.moveTo(oval.center());
    // From the top (90° counter-clockwise in Qt), clockwise.
    path.arcTo(oval, 90, -std::min(sweep, 360.0));
    path.closeSubpath();
    return path;
}

} // namespace kadenzo
