#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace kadenzo
{

// A pie slice of a drum head: `pieces` eighths from the top, clockwise.
class DrumHeadClipper
{
public:
    explicit DrumHeadClipper(double pieces) : m_pieces(pieces) {}
    QPainterPath clip(const QSizeF& size) const;

private:
    double m_pieces;
};

} // namespace kadenzo
