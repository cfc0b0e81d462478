#include "widgets/inner_shadow.h"

#include "utils/gaussian_blur.h"

#include <QPainter>

namespace kadenzo
{

QImage InnerShadow::apply(const QImage& child, double blur, const QColor& color, const QPointF& offset)
{
    QImage base = child.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double ratio = base.devicePixelRatio();
    // The colour wherever the shifted child is transparent...
    QImage shadow(base.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    shadow.fill(color);
    {
        QPainter painter(&shadow);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.drawImage(offset, base);
    }
    shadow = gaussianBlur(shadow, blur);
    // ...kept only where the child itself is opaque.
    QPainter painter(&base);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.drawImage(QPointF(0, 0), shadow);
    painter.end();
    return base;
}

} // namespace kadenzo
