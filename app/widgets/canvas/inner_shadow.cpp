/*
 * Builds an inner shadow in two steps: layer() fills an image with the colour, cuts the shifted
 * child out of it and blurs the rest, and lay() clips that to the child's alpha.
 */
#include "widgets/canvas/inner_shadow.h"

#include "utils/images/gaussian_blur.h"

#include <QPainter>

#include <atomic>

namespace kadenzo
{

namespace
{
std::atomic<int> layersMade{0};
}

QImage InnerShadow::layer(const QImage& child, double blur, const QColor& color, const QPointF& offset)
{
    ++layersMade;
    const QImage base = child.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The colour wherever the shifted child is transparent...
    QImage shadow(base.size(), QImage::Format_ARGB32_Premultiplied);
    // With the child's ratio, `offset` counts in logical units: at ratio 2, an offset of 3 moves
    // the child 6 pixels.
    shadow.setDevicePixelRatio(base.devicePixelRatio());
    shadow.fill(color);
    {
        QPainter painter(&shadow);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.drawImage(offset, base);
    }
    return gaussianBlur(shadow, blur);
}

void InnerShadow::lay(QImage& child, const QImage& layer)
{
    // ...kept only where the child itself is opaque.
    QPainter painter(&child);
    // SourceAtop leaves the child's alpha unchanged, so its outline stays as it was.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.drawImage(QPointF(0, 0), layer);
}

QImage InnerShadow::apply(const QImage& child, double blur, const QColor& color, const QPointF& offset)
{
    QImage base = child.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    lay(base, layer(base, blur, color, offset));
    return base;
}

int InnerShadow::layerCount()
{
    return layersMade.load();
}

} // namespace kadenzo
