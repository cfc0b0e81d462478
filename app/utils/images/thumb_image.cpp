/*
 * Sizes a slider thumb from its image's pixel width, yet draws it at a fixed size that does not
 * depend on that width.
 */
#include "utils/images/thumb_image.h"

#include <QPainter>

namespace kadenzo
{

QSizeF ThumbImage::preferredSize() const
{
    if (!m_image || m_image->isNull())
    {
        return {0, 0};
    }
    const double side = 2.0 * m_image->width();
    return {side, side};
}

void ThumbImage::paint(QPainter& painter, const QPointF& centre) const
{
    if (!m_image || m_image->isNull())
    {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the centre first, so the quarter turn spins the image in place.
    painter.translate(centre);
    if (m_rotate)
    {
        painter.rotate(90.0);
    }
    const double half = kDrawnSize / 2;
    painter.drawImage(QRectF(-half, -half, kDrawnSize, kDrawnSize), *m_image, QRectF(m_image->rect()));
    painter.restore();
}

} // namespace kadenzo
