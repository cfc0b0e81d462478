#pragma once

#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The chapter popover: a rounded card below an arrow that points up at the
// chapter (at x 90 for odd indices, 220 for even), with a soft shadow.
class PopoverPainter
{
public:
    explicit PopoverPainter(int index) : m_index(index) {}

    double arrowX() const { return m_index % 2 != 0 ? 90 : 220; }
    QPainterPath outline(const QSizeF& size) const;
    void paint(QPainter& painter, const QSizeF& size) const;

    // The shadow's blur as a sigma (a blur radius of 10).
    static constexpr double kShadowSigma = 6.2735;

private:
    int m_index;
};

} // namespace kadenzo
