#include "screens/tab_bar/profile_tab_image.h"

#include "utils/styles/theme.h"

namespace kadenzo
{

void ProfileTabImage::paint(QPainter& painter, const QRectF& box, bool active)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = active ? Theme::accentBlue : Theme::disabled;
    painter.setPen(QPen(colour, 1.8));
    painter.setBrush(active ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter.drawEllipse(box.adjusted(0.9, 0.9, -0.9, -0.9));
    painter.restore();
}

} // namespace kadenzo
