/*
 * Builds the radial tint of a preview and spreads its colours over the gradient.
 */
#include "utils/painters/appearance_tint.h"

#include <algorithm>

namespace kadenzo
{

void setEvenStops(QGradient& gradient, const QList<QColor>& stops)
{
    if (stops.isEmpty())
    {
        return;
    }
    // A single colour needs its own case, because the division below would be 0 by 0.
    if (stops.size() == 1)
    {
        gradient.setColorAt(0.0, stops.front());
        gradient.setColorAt(1.0, stops.front());
        return;
    }
    // Dividing by the last index puts three colours at 0, 0.5 and 1.
    const double last = double(stops.size() - 1);
    for (qsizetype i = 0; i < stops.size(); ++i)
    {
        gradient.setColorAt(double(i) / last, stops[i]);
    }
}

QRadialGradient appearancePreviewGradient(const QRectF& rect, const QList<QColor>& stops)
{
    // For a 200 by 100 rectangle at the origin the centre is (100, 60), the focus (100, 100) and
    // the radius 90.
    const QPointF centre(rect.left() + rect.width() / 2.0, rect.top() + rect.height() * 0.6);
    const QPointF focus(rect.left() + rect.width() / 2.0, rect.bottom());
    const double radius = 0.9 * std::min(rect.width(), rect.height());
    QRadialGradient gradient(centre, radius, focus);
    setEvenStops(gradient, stops);
    return gradient;
}

} // namespace kadenzo
