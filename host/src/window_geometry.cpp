/*
 * Multiplies position and size by the same factor: at 144 DPI, 15 becomes 22.5 and is cut to 22.
 */
#include "window_geometry.h"

namespace kadenzo::host
{

WindowGeometry ScaleWindowGeometry(const QPoint& origin, const QSize& size, double dpi)
{
    const double scale = dpi / 96.0;
    auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {QPoint(scaled(origin.x()), scaled(origin.y())),
            QSize(scaled(size.width()), scaled(size.height()))};
}

} // namespace kadenzo::host
