#pragma once

#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The blue cross of a declined follow request, 6 pixels inside its area.
class DeclinePainter
{
public:
    void paint(QPainter& painter, const QSizeF& size) const;
};

} // namespace kadenzo
