/*
 * Paints a popover card with an arrow on its top edge, building one outline and using it for both
 * the blurred shadow and the fill above it.
 */
#include "utils/painters/popover_painter.h"

#include "utils/images/gaussian_blur.h"
#include "utils/styles/theme.h"

#include <QPainter>

#include <cmath>

namespace kadenzo
{

QPainterPath PopoverPainter::outline(const QSizeF& size) const
{
    const double a = arrowX();
    QPainterPath path;
    path.moveTo(a, 14);
    path.lineTo(a + 7, 0);
    // The curve rounds the tip and rises to y = -1.25, slightly above the given size.
    path.quadTo(a + 9.5, -2.5, a + 12, 0);
    path.lineTo(a + 19, 14);
    path.closeSubpath();
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 14, size.width(), size.height() - 14), 20, 20);
    return path.united(card);
}

void PopoverPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const QPainterPath shape = outline(size);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Three sigmas of room let the blur fade out before the image's edge.
    const int pad = int(std::ceil(3 * kShadowSigma));
    QImage shadow(((size + QSizeF(2 * pad, 2 * pad)) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter layer(&shadow);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.scale(ratio, ratio);
        layer.translate(pad, pad);
        layer.fillPath(shape, QColor(0, 0, 0, 40));
    }
    // The image is in device pixels, so sigma is scaled too; the ratio set afterwards makes it
    // draw at logical size.
    shadow = gaussianBlur(shadow, kShadowSigma * ratio);
    shadow.setDevicePixelRatio(ratio);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(-pad, -pad), shadow);
    painter.fillPath(shape, Theme::card);
    painter.restore();
}

} // namespace kadenzo
