#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace kadenzo
{

// What a slider tells its track shape: the track's height and the width of
// the round overlay that marks a pressed thumb (the track ends half of it
// in from the slider's ends). A theme without either gives an empty track.
struct SliderTrackTheme
{
    std::optional<double> trackHeight;
    std::optional<double> overlayWidth;
};

// The drawing of a slider's track, plugged into the sliders and scrubbers
// that draw their own. Pure; any thread.
class SliderTrackShape
{
public:
    virtual ~SliderTrackShape() = default;

    // The track's rectangle in a slider box of `box` at `offset`.
    virtual QRectF preferredRect(const QSizeF& box, const SliderTrackTheme& theme,
                                 const QPointF& offset = {}) const = 0;
    // Draws the track with the thumb's centre at `thumbCentre`.
    virtual void paint(QPainter& painter, const QPointF& offset, const QSizeF& box,
                       const SliderTrackTheme& theme, const QPointF& thumbCentre) const = 0;
};

} // namespace kadenzo
