#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>

namespace kadenzo
{

// The filled, shaded face of a strip box: `outline` filled with `fill`,
// then two inner shadows of blur 6 - black at 0x29 shifted (0, 3) and the
// fill colour shifted by `outerOffset` - at the display's pixel ratio.
QImage shadedScrubberBox(const QPainterPath& outline, const QSize& size, const QColor& fill,
                         const QPointF& outerOffset, double devicePixelRatio);

} // namespace kadenzo
