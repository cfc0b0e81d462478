/*
 * Computes the dash segments from the size alone, then strokes them with one grey pen.
 */
#include "utils/painters/dashed_line_painter.h"

#include <QPainter>

namespace kadenzo
{

std::vector<QLineF> DashedLinePainter::dashes(const QSizeF& size)
{
    std::vector<QLineF> result;
    const double x = size.width() / 2;
    // A height of 20 gives dashes starting at 0, 7 and 14, the last ending at 18. A height of 0
    // gives none.
    for (double y = 0; y < size.height(); y += 7)
    {
        result.emplace_back(x, y, x, y + 4);
    }
    return result;
}

void DashedLinePainter::paint(QPainter& painter, const QSizeF& size) const
{
    QPen pen(QColor(0xAC, 0xAC, 0xAC), 1);
    pen.setCapStyle(Qt::RoundCap);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    for (const QLineF& dash : dashes(size))
    {
        painter.drawLine(dash);
    }
    painter.restore();
}

} // namespace kadenzo
