#pragma once

#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The completed check mark's green ring, drawn clockwise from the top up to
// `value` (0 to 1) of the circle; it repaints when its animation ticks.
class CheckmarkCirclePainter
{
public:
    explicit CheckmarkCirclePainter(double value) : m_value(value) {}

    double value() const { return m_value; }
    // A new painter repaints when its value differs.
    bool shouldRepaint(const CheckmarkCirclePainter& old) const { return old.m_value != m_value; }
    void paint(QPainter& painter, const QSizeF& size) const;

private:
    double m_value;
};

} // namespace kadenzo
