/*
 * Builds the connecting path, places dot centres along it at equal distances, and colours each dot
 * by its position in that sequence.
 */
#include "utils/painters/chapter_path_painter.h"

#include <QPainter>

#include <cmath>

namespace kadenzo
{

QPainterPath ChapterPathPainter::line(const QSizeF& size) const
{
    const double w = size.width();
    const double h = size.height();
    const double c = kHeadCentre;
    // The start's side and the end's side, in x.
    const double from = m_startsLeft ? c : w - c;
    const double to = m_startsLeft ? w - c : c;
    // Signed corner size, pointing from the start side to the end side. At a width of 400 starting
    // left, the line turns at x 84, runs level from 92 to 308 and turns down at 316.
    const double toward = m_startsLeft ? 8.0 : -8.0;
    QPainterPath path(QPointF(from, 0));
    path.lineTo(from, 8);
    path.quadTo(QPointF(from, 16), QPointF(from + toward, 16));
    path.lineTo(to - toward, 16);
    path.quadTo(QPointF(to, 16), QPointF(to, 24));
    path.lineTo(to, h);
    return path;
}

std::vector<QPointF> ChapterPathPainter::dotsAlong(const QPainterPath& path)
{
    const double length = path.length();
    // A length of 100 gives 14 dots about 7.14 apart, the last one short of the end. Below 7 there
    // are none, so the division by count is never reached with 0.
    const int count = int(std::floor(length / kDotSpacing));
    std::vector<QPointF> centres;
    centres.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        // Percentages are not linear in length on a path with curves, hence the conversion through
        // percentAtLength.
        centres.push_back(path.pointAtPercent(path.percentAtLength(length * i / count)));
    }
    return centres;
}

void ChapterPathPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const std::vector<QPointF> centres = dots(size);
    const int count = int(centres.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i)
    {
        painter.setBrush(isGold(i, count) ? kGold : kGrey);
        painter.drawEllipse(centres[std::size_t(i)], kDotRadius, kDotRadius);
    }
    painter.restore();
}

} // namespace kadenzo
