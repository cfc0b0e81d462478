#pragma once

#include <QLinearGradient>
#include <QPointF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace kadenzo
{

// A dotted line from `start` to `end` (the first-run drum guide) whose dots
// are opaque 464646 at the end and fade out towards the start, vanishing
// within half the start item's size. Points closer than 3.5 pixels give no
// dots; the fade's stop is kept in [0, 1] (short lines fade at once).
class DottedLinePainter
{
public:
    DottedLinePainter(QPointF start, QPointF end, double startSize);

    // The dots' centres: evenly along start → end → start, one per 7 pixels.
    std::vector<QPointF> dots() const;
    // Where the fade reaches transparency: 1 − (startSize / 2) / d, in [0, 1].
    double fadeStop() const;
    QLinearGradient gradient() const;
    void paint(QPainter& painter, const QSizeF& size) const;

private:
    QPointF m_start;
    QPointF m_end;
    double m_startSize;
};

} // namespace kadenzo
