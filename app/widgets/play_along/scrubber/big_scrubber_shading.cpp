/*
 * Paints the outline into an image of device pixels and runs two inner shadow passes over it, the
 * second on the first one's result. Sizes come in logical units, and the ratio set on the result
 * makes it draw at that size again.
 */
#include "widgets/play_along/scrubber/big_scrubber_shading.h"

#include "widgets/canvas/inner_shadow.h"

#include <QPainter>

#include <cmath>

namespace kadenzo
{

QImage shadedScrubberBox(const QPainterPath& outline, const QSize& size, const QColor& fill,
                         const QPointF& outerOffset, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounded up so no edge is lost: 221 at ratio 1.25 is 276.25, giving 277 pixels.
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (pixels.isEmpty())
    {
        return {};
    }
    QImage face(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until filled.
    face.fill(Qt::transparent);
    {
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(outline, fill);
    }
    // Worked in device pixels; the ratio is set on the result only.
    face = InnerShadow::apply(face, 6 * ratio, QColor(0, 0, 0, 0x29), QPointF(0, 3) * ratio);
    face = InnerShadow::apply(face, 6 * ratio, fill, outerOffset * ratio);
    face.setDevicePixelRatio(ratio);
    return face;
}

} // namespace kadenzo
