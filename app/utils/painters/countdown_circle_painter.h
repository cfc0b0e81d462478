#pragma once

#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The circular countdown dial: a dark disc and a light ring that grows
// clockwise from the top as the value runs from 0 to 1. UI thread.
class CountdownCirclePainter
{
public:
    static constexpr unsigned kRingColour = 0xFFF8F8F8;
    static constexpr unsigned kDiscColour = 0xA6000000; // black at alpha 166
    static constexpr double kRingWidth = 5.0;

    explicit CountdownCirclePainter(double value) : m_value(value) {}

    void paint(QPainter& canvas, QSizeF size) const;
    // A rebuilt painter repaints only for another value.
    bool shouldRepaint(const CountdownCirclePainter& old) const { return old.m_value != m_value; }

private:
    double m_value;
};

} // namespace kadenzo
