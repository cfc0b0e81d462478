#pragma once

#include <QRectF>
#include <QTransform>

namespace kadenzo
{

// Places the play-along area's radial background, drawn for a unit circle
// around the origin, on the area: its centre on the bottom-left corner and
// radius 1 stretched to the area's full width across and its full height
// upwards, so the tint reaches the far edges whatever the window's shape.
class PlayAlongBackgroundTransformer
{
public:
    static QTransform transform(const QRectF& bounds);
};

} // namespace kadenzo
