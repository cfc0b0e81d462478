#pragma once

#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The ring graph of a dynamic consistency: the hands on the outer circle,
// the feet on a circle 24 inside it, each an arc from the top clockwise
// over its share of a full turn times the drawing progress. Works on the
// square of the smaller side at the top left; the strokes reach 6 beyond
// it. Pure.
class DynamicConsistencyPainter
{
public:
    DynamicConsistencyPainter(double hands, double feet, double progress);

    // The span of an arc in degrees, clockwise.
    static double sweepDegrees(double value, double progress) { return value * 360.0 * progress; }

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    double m_hands;
    double m_feet;
    double m_progress;
};

} // namespace kadenzo
