/*
 * Strokes two concentric arcs, hands outside and feet inside, each spanning its value times the
 * drawing progress.
 */
#include "utils/painters/dynamic_consistency_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{

const QColor kHands(0x00, 0x71, 0xD3);
const QColor kFeet(0x00, 0xB6, 0xF2);

void drawArc(QPainter& painter, const QRectF& box, double degrees, const QColor& color)
{
    if (degrees <= 0.0)
    {
        return;
    }
    painter.setPen(QPen(color, 12, Qt::SolidLine, Qt::RoundCap));
    // Qt counts counter-clockwise from three o'clock in sixteenths.
    painter.drawArc(box, 90 * 16, -int(std::lround(std::min(degrees, 360.0) * 16)));
}

} // namespace

DynamicConsistencyPainter::DynamicConsistencyPainter(double hands, double feet, double progress)
    : m_hands(hands), m_feet(feet), m_progress(progress)
{
}

void DynamicConsistencyPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const double side = std::min(size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    drawArc(painter, QRectF(0, 0, side, side), sweepDegrees(m_hands, m_progress), kHands);
    // With strokes 12 wide, the inset of 24 leaves a gap of 12 between the rings.
    drawArc(painter, QRectF(24, 24, side - 48, side - 48), sweepDegrees(m_feet, m_progress), kFeet);
    painter.restore();
}

} // namespace kadenzo
