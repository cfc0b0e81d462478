/*
 * Strokes the two diagonals of the inset area: at 24 by 24, from (6, 6) to (18, 18) and from (18,
 * 6) to (6, 18).
 */
#include "utils/painters/decline_painter.h"

#include "utils/styles/theme.h"

#include <QPainter>

namespace kadenzo
{

void DeclinePainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::accentBlue, 1));
    painter.drawLine(QPointF(6, 6), QPointF(size.width() - 6, size.height() - 6));
    painter.drawLine(QPointF(size.width() - 6, 6), QPointF(6, size.height() - 6));
    painter.restore();
}

} // namespace kadenzo
