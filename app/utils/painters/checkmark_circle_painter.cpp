/*
 * Strokes an arc of the success colour whose span follows the value.
 */
#include "utils/painters/checkmark_circle_painter.h"

#include "utils/styles/theme.h"

#include <QPainter>

namespace kadenzo
{

void CheckmarkCirclePainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::success, 5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Inset by half the pen width, so the stroke stays inside the canvas. The span below is in
    // sixteenths of a degree: 0.25 gives -1440, a clockwise quarter.
    const QRectF oval(2.5, 2.5, size.width() - 5, size.height() - 5);
    // From the top (90° in Qt's counter-clockwise degrees), clockwise.
    painter.drawArc(oval, 90 * 16, int(-m_value * 360 * 16));
    painter.restore();
}

} // namespace kadenzo
