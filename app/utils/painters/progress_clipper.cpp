/*
 * Clips to the filled share of the bar, held within 0 to 1; with no width the path stays empty.
 */
#include "utils/painters/progress_clipper.h"

#include <algorithm>

namespace kadenzo
{

QPainterPath ProgressClipper::clip(const QSizeF& size) const
{
    QPainterPath path;
    const double width = size.width() * std::clamp(m_progress, 0.0, 1.0);
    if (width <= 0)
    {
        return path;
    }
    path.addRoundedRect(QRectF(0, 0, width, size.height()), 20, 20);
    return path;
}

} // namespace kadenzo
