#pragma once

#include <QLineF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace kadenzo
{

// A vertical dashed line down the middle of its area (the guided-practice
// path): 4-pixel dashes every 7 pixels, ACACAC, 1 wide, round caps.
class DashedLinePainter
{
public:
    static std::vector<QLineF> dashes(const QSizeF& size);
    void paint(QPainter& painter, const QSizeF& size) const;
};

} // namespace kadenzo
