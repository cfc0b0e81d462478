/*
 * Draws the optional thumb image centred on a given point, scaled smoothly to a fixed square; a
 * missing or null image takes no space and paints nothing.
 */
#include "utils/images/scrubber_thumb_image.h"

#include <QPainter>

namespace kadenzo
{

QSizeF ScrubberThumbImage::preferredSize() const
{
    return m_image && !m_image->isNull() ? QSizeF(kSize, kSize) : QSizeF(0, 0);
}

void ScrubberThumbImage::paint(QPainter& painter, const QPointF& centre) const
{
    if (!m_image || m_image->isNull())
    {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A centre of (100, 50) puts the top left corner at (86, 36).
    painter.drawImage(QRectF(centre.x() - kSize / 2, centre.y() - kSize / 2, kSize, kSize), *m_image,
                      QRectF(m_image->rect()));
    painter.restore();
}

} // namespace kadenzo
