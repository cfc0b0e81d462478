#include "widgets/canvas_opacity_effect.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
// The part of `widget` its ancestors leave visible, in its own coordinates.
QRect unclippedPart(const QWidget* widget)
{
    QRect visible = widget->rect();
    QPoint position;
    for (const QWidget* child = widget; child->parentWidget() && !child->isWindow();
         child = child->parentWidget())
    {
        position += child->pos();
        visible &= child->parentWidget()->rect().translated(-position);
    }
    return visible;
}
} // namespace

CanvasOpacityEffect::CanvasOpacityEffect(QWidget* widget) : QGraphicsEffect(widget), m_widget(widget) {}

void CanvasOpacityEffect::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
    {
        return;
    }
    m_opacity = opacity;
    update();
}

void CanvasOpacityEffect::draw(QPainter* painter)
{
    QWidget* widget = m_widget;
    if (!widget || m_opacity <= 0.0 || widget->size().isEmpty())
    {
        return;
    }
    const QTransform world = painter->worldTransform();
    const bool scaled = world.type() > QTransform::TxTranslate;
    if (scaled)
    {
        // Qt has just clipped the painter's device to the widget's unscaled
        // place; the widget's own clip below stands in for it. (Qt clears
        // the device's clip after the effect has drawn.)
        painter->paintEngine()->setSystemClip(QRegion());
    }
    // The picture at the device's own resolution, on whole device pixels, so
    // text and edges stay as sharp as when the widget draws itself.
    const qreal pixelRatio = painter->device()->devicePixelRatio();
    const QRect devicePixels = (world * QTransform::fromScale(pixelRatio, pixelRatio))
                                   .mapRect(QRectF(widget->rect()))
                                   .toAlignedRect();
    const QPointF origin = QPointF(devicePixels.topLeft()) / pixelRatio;
    QImage layer(devicePixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(pixelRatio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter->renderHints());
        layerPainter.setWorldTransform(world * QTransform::fromTranslate(-origin.x(), -origin.y()));
        // A clipped painter gives the widgets drawn on it a clip of their
        // own, which effects inside this widget can correct as above.
        layerPainter.setClipRect(widget->rect());
        widget->render(&layerPainter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    if (scaled)
    {
        // Rounded as Qt rounds the widget's place when it draws it itself.
        painter->setClipRect(world.mapRect(unclippedPart(widget)), Qt::IntersectClip);
    }
    painter->setOpacity(m_opacity);
    painter->drawImage(origin, layer);
    painter->restore();
}

} // namespace kadenzo
