#pragma once

#include "utils/images/slider_track_shape.h"

#include <QColor>

namespace kadenzo
{

// The track of the app's sliders: a light grey groove with round ends and,
// up to the thumb, the active colour fading downwards. Pure.
class TrackImage : public SliderTrackShape
{
public:
    explicit TrackImage(const QColor& activeColor) : m_activeColor(activeColor) {}

    QRectF preferredRect(const QSizeF& box, const SliderTrackTheme& theme,
                         const QPointF& offset = {}) const override;
    void paint(QPainter& painter, const QPointF& offset, const QSizeF& box, const SliderTrackTheme& theme,
               const QPointF& thumbCentre) const override;

private:
    QColor m_activeColor;
};

} // namespace kadenzo
