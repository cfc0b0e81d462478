/*
 * Places dots along the way from start to end and back, then fills them all with one linear
 * gradient. The gradient lies in the painter's coordinates, not in each dot's, so a dot's opacity
 * follows from where it sits.
 */
#include "utils/painters/dotted_line_painter.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
const QColor kDot(0x46, 0x46, 0x46);
}

DottedLinePainter::DottedLinePainter(QPointF start, QPointF end, double startSize)
    : m_start(start), m_end(end), m_startSize(startSize)
{
}

std::vector<QPointF> DottedLinePainter::dots() const
{
    // At a distance of 35 the round trip is 70 and gives 10 dots, 7 apart. Dot i on the way back
    // lands on dot count - i of the way out, so places between the two ends are painted twice. A
    // count of at least 1 implies a distance above 0, which keeps the divisions by d valid.
    const double d = QLineF(m_start, m_end).length();
    const double length = 2 * d;
    const int count = int(std::floor(length / 7));
    std::vector<QPointF> result;
    for (int i = 0; i < count; ++i)
    {
        const double along = length * i / count;
        result.push_back(along <= d ? m_start + (m_end - m_start) * (along / d)
                                    : m_end + (m_start - m_end) * ((along - d) / d));
    }
    return result;
}

double DottedLinePainter::fadeStop() const
{
    const double d = QLineF(m_start, m_end).length();
    if (d <= 0)
    {
        return 0;
    }
    // A start size of 40 at a distance of 100 gives 0.8. A start size of twice the distance or
    // more gives 0.
    return std::clamp(1 - (m_startSize / 2) / d, 0.0, 1.0);
}

QLinearGradient DottedLinePainter::gradient() const
{
    const QRectF bounds = QRectF(m_start, m_end).normalized();
    QLinearGradient gradient;
    // Wide lines fade along x, narrower ones along y. In both cases the gradient begins at the end
    // point's side.
    if (bounds.width() >= 100)
    {
        // Opaque at the end point's side.
        if (m_start.x() > m_end.x())
        {
            gradient = QLinearGradient(bounds.left(), 0, bounds.right(), 0);
        }
        else
        {
            gradient = QLinearGradient(bounds.right(), 0, bounds.left(), 0);
        }
    }
    else
    {
        const QRectF wide(bounds.left() - 50, bounds.top(), 100, bounds.height());
        if (m_start.y() > m_end.y())
        {
            gradient = QLinearGradient(0, wide.top(), 0, wide.bottom());
        }
        else
        {
            gradient = QLinearGradient(0, wide.bottom(), 0, wide.top());
        }
    }
    // Same colour with alpha 0, so only the opacity changes along the fade.
    QColor transparent = kDot;
    transparent.setAlpha(0);
    gradient.setColorAt(0, kDot);
    // With a stop of 0 this replaces the opaque colour set just before, and the whole line becomes
    // transparent.
    gradient.setColorAt(fadeStop(), transparent);
    if (fadeStop() < 1)
    {
        gradient.setColorAt(1, transparent);
    }
    return gradient;
}

void DottedLinePainter::paint(QPainter& painter, const QSizeF&) const
{
    const std::vector<QPointF> centres = dots();
    if (centres.empty())
    {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient());
    for (const QPointF& centre : centres)
    {
        painter.drawEllipse(centre, 2, 2);
    }
    painter.restore();
}

} // namespace kadenzo
