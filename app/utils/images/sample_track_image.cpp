/*
 * Paints a groove in two passes, both within the rectangle from preferredRect: the whole rounded
 * shape in the light gradient, then the part left of the thumb over it in the dark one. Without a
 * track height in the theme the rectangle is empty and nothing is drawn. The painter's state is
 * restored afterwards.
 */
#include "utils/images/sample_track_image.h"

#include "utils/images/track_image_paint.h"

#include <QPainter>

namespace kadenzo
{

QRectF SampleTrackImage::preferredRect(const QSizeF& box, const SliderTrackTheme& theme,
                                       const QPointF& offset) const
{
    if (!theme.trackHeight)
    {
        return {};
    }
    const double height = *theme.trackHeight;
    // Centred vertically: in a box 40 high, a track of 8 starts 16 below the offset.
    return QRectF(offset.x(), offset.y() + (box.height() - height) / 2, box.width(), height);
}

void SampleTrackImage::paint(QPainter& painter, const QPointF& offset, const QSizeF& box,
                             const SliderTrackTheme& theme, const QPointF& thumbCentre) const
{
    const QRectF rect = preferredRect(box, theme, offset);
    if (rect.isEmpty())
    {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath whole = track_image::roundedRect(rect, 24, track_image::allCorners);
    painter.fillPath(whole, track_image::quarterGradient(rect, track_image::lightGradientColors));
    if (thumbCentre.x() > rect.left())
    {
        QPainterPath played;
        played.addRect(QRectF(rect.left(), rect.top(), thumbCentre.x() - rect.left(), rect.height()));
        // Intersecting with the whole shape keeps the played part inside the round ends.
        painter.fillPath(played.intersected(whole),
                         track_image::quarterGradient(rect, track_image::darkGradientColors));
    }
    painter.restore();
}

} // namespace kadenzo
