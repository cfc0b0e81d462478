#pragma once

#include <QColor>
#include <QList>
#include <QRadialGradient>
#include <QRectF>

namespace kadenzo
{

// The highway tint of an appearance preview: a radial gradient over `rect`
// whose stops (from the centre out, spread evenly) are `stops`; the centre
// lies at half the width and 0.6 of the height, the radius is 0.9 of the
// shorter side and the focal point is the bottom centre. Any thread.
QRadialGradient appearancePreviewGradient(const QRectF& rect, const QList<QColor>& stops);

// Puts `stops` on `gradient`, evenly from 0 to 1.
void setEvenStops(QGradient& gradient, const QList<QColor>& stops);

} // namespace kadenzo
