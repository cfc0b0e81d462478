/*
 * Shrinks a rectangle to whole pixels; QRect's corners are inclusive, so 0.5..3.5 keeps 1..2.
 */
#include "utils/geometry/whole_pixels.h"

#include <cmath>

namespace kadenzo
{

QRect wholePixelsInside(const QRectF& area)
{
    return QRect(QPoint(int(std::ceil(area.left())), int(std::ceil(area.top()))),
                 QPoint(int(std::floor(area.right())) - 1, int(std::floor(area.bottom())) - 1));
}

} // namespace kadenzo
