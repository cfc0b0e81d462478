#include "utils/painters/countdown_circle_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

void CountdownCirclePainter::paint(QPainter& canvas, QSizeF size) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    const double w = size.width();
    const double h = size.height();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor::fromRgba(kDiscColour));
    canvas.drawEllipse(QPointF(w / 2.0, h / 2.0), w / 2.0, w / 2.0);

    // From the top (270° clockwise from the x axis), clockwise: Qt counts
    // angles the other way round.
    const QRectF ring(QPointF(2.5, 2.5), QPointF(w - 2.5, h - 2.5));
    QPainterPath arc;
    arc.arcMoveTo(ring, 90.0);
    arc.arcTo(ring, 90.0, -360.0 * m_value);
    QPen pen(QColor::fromRgba(kRingColour), kRingWidth);
    pen.setCapStyle(Qt::RoundCap);
    canvas.strokePath(arc, pen);
    canvas.restore();
}

} // namespace kadenzo
