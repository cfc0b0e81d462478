#pragma once

#include <QPointF>
#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The drawing of a slider's thumb, plugged into the sliders and scrubbers
// that draw their own. Pure; any thread.
class SliderThumbShape
{
public:
    virtual ~SliderThumbShape() = default;

    virtual QSizeF preferredSize() const = 0;
    // Draws the thumb centred on `centre`.
    virtual void paint(QPainter& painter, const QPointF& centre) const = 0;
};

} // namespace kadenzo
