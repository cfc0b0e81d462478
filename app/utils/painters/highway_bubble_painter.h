#pragma once

#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The tutorial's orange speech bubble: a rounded body with a pointer at
// its bottom (direction down) or top (up), near the left edge, or near the
// right one when flipped. UI thread.
class HighwayBubblePainter
{
public:
    enum class Direction
    {
        up,
        down,
    };
    static constexpr unsigned kColour = 0xFFFF7F00;

    HighwayBubblePainter(Direction direction, bool flipped) : m_direction(direction), m_flipped(flipped) {}

    // Body and pointer united.
    QPainterPath shape(QSizeF size) const;
    void paint(QPainter& canvas, QSizeF size) const;

private:
    Direction m_direction;
    bool m_flipped;
};

} // namespace kadenzo
