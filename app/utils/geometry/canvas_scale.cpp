#include "utils/geometry/canvas_scale.h"

#include <cmath>

namespace kadenzo
{

namespace
{
constexpr double kMinimumHeight = 760;
} // namespace

CanvasScale computeCanvasScale(const QSizeF& window, double devicePixelRatio)
{
    // Without a height the enlarging loop would never end.
    if (window.width() <= 0 || window.height() <= 0 || !std::isfinite(devicePixelRatio) ||
        devicePixelRatio <= 0)
    {
        return {window, 1};
    }
    if (window.height() > kMinimumHeight)
    {
        return {window, 1};
    }
    const double start = devicePixelRatio;
    double ratio = start;
    // Steps counted rather than summed, so 1.35 stays 1.35.
    for (int step = 1; window.height() * ratio < kMinimumHeight; ++step)
    {
        ratio = std::round((start + 0.1 * step) * 1e9) / 1e9;
    }
    return {window * ratio, ratio};
}

} // namespace kadenzo
