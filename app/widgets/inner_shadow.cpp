#include "widgets/inner_shadow.h"

#include "utils/gaussian_blur.h"

#include <QPainter>

#include <cmath>

namespace kadenzo
{

InnerShadow::InnerShadow(double blur, const QColor& color, const QPointF& offset, bool outer, QObject* parent)
    : QGraphicsEffect(parent), m_blur(blur), m_color(color), m_offset(offset), m_outer(outer)
{
}

QRectF InnerShadow::boundingRectFor(const QRectF& rect) const
{
    if (!m_outer)
    {
        return rect;
    }
    const double grow = 2 * std::abs(m_offset.x());
    return rect.adjusted(-grow, -grow, grow, grow);
}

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

void InnerShadow::draw(QPainter* painter)
{
    QPoint origin;
    const QPixmap source =
        sourcePixmap(Qt::DeviceCoordinates, &origin, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
    {
        return;
    }
    const QImage shaded = apply(source.toImage(), m_blur, m_color, m_offset * source.devicePixelRatio());
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(origin, shaded);
    painter->setWorldTransform(transform);
}

} // namespace kadenzo
