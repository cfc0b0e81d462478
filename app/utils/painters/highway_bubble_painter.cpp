/*
 * Fills a rounded body and its pointer as one united outline, so their overlap is not painted
 * twice.
 */
#include "utils/painters/highway_bubble_painter.h"

#include <QPainter>

namespace kadenzo
{

QPainterPath HighwayBubblePainter::shape(QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath body;
    body.addRoundedRect(QRectF(0.0, 0.0, w, h), 10.0, 10.0);

    const bool down = m_direction == Direction::down;
    // e is the edge the pointer stands on and s its outward direction. The tip reaches 12 beyond
    // the given size, above or below.
    const double e = down ? h : 0.0;
    const double s = down ? 1.0 : -1.0;
    // Unflipped, the pointer's base runs from x 28 to 50. Flipped at a width of 200, b is -172 and
    // the base runs from 172 to 150, the mirror image within the body.
    const double b = m_flipped ? 28.0 - w : 28.0;
    // Mirrored about x = 0 when flipped: x becomes -x.
    const double m = m_flipped ? -1.0 : 1.0;
    QPainterPath pointer(QPointF(m * b, e));
    pointer.quadTo(QPointF(m * (b + 14.0), e - 0.5 * s), QPointF(m * (b + 2.0), e + 12.0 * s));
    pointer.lineTo(QPointF(m * (b + 22.0), e));
    pointer.closeSubpath();
    return body.united(pointer);
}

void HighwayBubblePainter::paint(QPainter& canvas, QSizeF size) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.fillPath(shape(size), QColor::fromRgba(kColour));
    canvas.restore();
}

} // namespace kadenzo
