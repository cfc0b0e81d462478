#include "widgets/canvas/canvas_effect_layer.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace kadenzo::canvas_effect
{

QRect visiblePart(const QWidget* widget, const QRect& rect)
{
    QRect visible = rect;
    QPoint position;
    for (const QWidget* child = widget; child->parentWidget() && !child->isWindow();
         child = child->parentWidget())
    {
        position += child->pos();
        visible &= child->parentWidget()->rect().translated(-position);
    }
    return visible;
}

bool scales(const QPainter* painter)
{
    return painter->worldTransform().type() > QTransform::TxTranslate;
}

void clipAsDrawn(QPainter* painter, const QRect& area)
{
    const QTransform world = painter->worldTransform();
    painter->paintEngine()->setSystemClip(QRegion());
    painter->setWorldTransform(QTransform());
    painter->setClipRect(world.mapRect(area), Qt::IntersectClip);
    painter->setWorldTransform(world);
}

void clipAsMeant(QPainter* painter)
{
    QPaintEngine* engine = painter->paintEngine();
    const QRegion deviceClip = engine->systemClip();
    if (deviceClip.isEmpty())
    {
        return;
    }
    // Where the painter's origin lies on the device beyond what its own
    // transform says: the offset of the widget on the surface it paints on.
    const qreal ratio = painter->device()->devicePixelRatio();
    const QTransform world = painter->worldTransform();
    const QPointF shift = painter->deviceTransform().map(QPointF()) - world.map(QPointF()) * ratio;
    if (shift.manhattanLength() < 0.5)
    {
        return;
    }
    engine->setSystemClip(QRegion());
    painter->setWorldTransform(QTransform());
    painter->setClipRegion(QTransform::fromScale(1 / ratio, 1 / ratio).map(deviceClip), Qt::IntersectClip);
    painter->setWorldTransform(world);
}

Layer renderLayer(QPainter* painter, QWidget* widget)
{
    const QTransform world = painter->worldTransform();
    const qreal pixelRatio = painter->device()->devicePixelRatio();
    const QRect devicePixels = (world * QTransform::fromScale(pixelRatio, pixelRatio))
                                   .mapRect(QRectF(widget->rect()))
                                   .toAlignedRect();
    Layer layer{QImage(devicePixels.size(), QImage::Format_ARGB32_Premultiplied),
                QPointF(devicePixels.topLeft()) / pixelRatio};
    layer.image.setDevicePixelRatio(pixelRatio);
    layer.image.fill(Qt::transparent);
    QPainter layerPainter(&layer.image);
    layerPainter.setRenderHints(painter->renderHints());
    layerPainter.setWorldTransform(world * QTransform::fromTranslate(-layer.origin.x(), -layer.origin.y()));
    // A clipped painter gives the widgets drawn on it a clip of their own,
    // which effects inside this widget can correct as above.
    layerPainter.setClipRect(widget->rect());
    widget->render(&layerPainter, QPoint(), QRegion(), QWidget::DrawChildren);
    return layer;
}

void drawLayer(QPainter* painter, const Layer& layer, double opacity)
{
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(opacity);
    painter->drawImage(layer.origin, layer.image);
    painter->restore();
}

} // namespace kadenzo::canvas_effect
