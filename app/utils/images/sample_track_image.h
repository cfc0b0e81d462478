#pragma once

#include "utils/images/slider_track_shape.h"

namespace kadenzo
{

// The progress track of the sound-sample players: a light groove across
// the whole box with round ends, darker grey up to the playing position.
// Pure.
class SampleTrackImage : public SliderTrackShape
{
public:
    QRectF preferredRect(const QSizeF& box, const SliderTrackTheme& theme,
                         const QPointF& offset = {}) const override;
    void paint(QPainter& painter, const QPointF& offset, const QSizeF& box, const SliderTrackTheme& theme,
               const QPointF& thumbCentre) const override;
};

} // namespace kadenzo
