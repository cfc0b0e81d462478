#pragma once

#include <QRect>
#include <QRectF>

namespace kadenzo
{

// The whole pixels that lie inside `area` (pixel (x, y) spans x..x+1 and
// y..y+1): empty when no pixel lies wholly inside. Any thread.
QRect wholePixelsInside(const QRectF& area);

} // namespace kadenzo
