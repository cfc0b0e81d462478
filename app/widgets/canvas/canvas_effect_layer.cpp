#include "widgets/canvas/canvas_effect_layer.h"

#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <iterator>
#include <vector>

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

namespace
{

// A transparent layer over `devicePixels` (whole pixels of the painter's
// device).
Layer blankLayer(const QPainter* painter, const QRect& devicePixels)
{
    const qreal pixelRatio = painter->device()->devicePixelRatio();
    Layer layer{QImage(devicePixels.size(), QImage::Format_ARGB32_Premultiplied),
                QPointF(devicePixels.topLeft()) / pixelRatio};
    layer.image.setDevicePixelRatio(pixelRatio);
    layer.image.fill(Qt::transparent);
    return layer;
}

// Has `layerPainter` draw on `layer` as `painter` draws on its device.
void drawAsOn(QPainter& layerPainter, const QPainter* painter, const Layer& layer)
{
    layerPainter.setRenderHints(painter->renderHints());
    layerPainter.setWorldTransform(painter->worldTransform() *
                                   QTransform::fromTranslate(-layer.origin.x(), -layer.origin.y()));
}

QTransform toDevicePixels(const QPainter* painter)
{
    const qreal pixelRatio = painter->device()->devicePixelRatio();
    return painter->worldTransform() * QTransform::fromScale(pixelRatio, pixelRatio);
}

// Whether Qt counts `widget` as covering its rectangle opaque.
bool paintsOpaque(const QWidget* widget)
{
    if (widget->graphicsEffect())
    {
        return false;
    }
    return widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->testAttribute(Qt::WA_PaintOnScreen) ||
           (widget->autoFillBackground() && widget->palette().brush(widget->backgroundRole()).isOpaque());
}

} // namespace

Layer renderLayer(QPainter* painter, QWidget* widget)
{
    Layer layer =
        blankLayer(painter, toDevicePixels(painter).mapRect(QRectF(widget->rect())).toAlignedRect());
    QPainter layerPainter(&layer.image);
    drawAsOn(layerPainter, painter, layer);
    // A clipped painter gives the widgets drawn on it a clip of their own,
    // which effects inside this widget can correct as above.
    layerPainter.setClipRect(widget->rect());
    widget->render(&layerPainter, QPoint(), QRegion(), QWidget::DrawChildren);
    return layer;
}

QRegion opaqueDescendants(const QWidget* widget)
{
    QRegion covered;
    for (const QObject* object : widget->children())
    {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisible())
        {
            continue;
        }
        QRegion part = paintsOpaque(child) ? QRegion(child->rect()) : opaqueDescendants(child);
        if (part.isEmpty())
        {
            continue;
        }
        if (const QRegion mask = child->mask(); !mask.isEmpty())
        {
            part &= mask;
        }
        covered += part.translated(child->pos());
    }
    return covered & widget->rect();
}

void drawBeneath(QPainter* painter, QWidget* widget, const QRegion& area)
{
    // The ancestors, the nearest first, up to the one whose picture this is
    // drawn into: the window, or one drawn through an effect.
    std::vector<QWidget*> ancestors;
    for (QWidget* child = widget; !child->isWindow() && child->parentWidget(); child = child->parentWidget())
    {
        QWidget* parent = child->parentWidget();
        ancestors.push_back(parent);
        if (parent->graphicsEffect() && parent->graphicsEffect()->isEnabled())
        {
            break;
        }
    }
    if (ancestors.empty() || area.isEmpty())
    {
        return;
    }
    // Every device pixel the area touches, and the widget's own pixels
    // that cover them.
    const QTransform toDevice = toDevicePixels(painter);
    const QTransform fromDevice = toDevice.inverted();
    QRegion pixels;
    QRegion widened;
    for (const QRect& rect : area)
    {
        const QRect onDevice = toDevice.mapRect(QRectF(rect)).toAlignedRect();
        pixels += onDevice;
        widened += fromDevice.mapRect(QRectF(onDevice)).toAlignedRect();
    }
    Layer layer = blankLayer(painter, pixels.boundingRect());
    {
        QPainter layerPainter(&layer.image);
        drawAsOn(layerPainter, painter, layer);
        layerPainter.setClipRect(widened.boundingRect());
        for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor)
        {
            // The child this ancestor holds the widget in: what it stacks
            // below that lies beneath.
            const QWidget* holder = std::next(ancestor) == ancestors.rend() ? widget : *std::next(ancestor);
            const QPoint at = widget->mapFrom(*ancestor, QPoint());
            const QRegion inAncestor = widened.translated(-at);
            // (render() puts the region's top left, not the widget's, at the offset.)
            (*ancestor)->render(&layerPainter, at + inAncestor.boundingRect().topLeft(), inAncestor,
                                (*ancestor)->isWindow() ? QWidget::DrawWindowBackground
                                                        : QWidget::RenderFlags());
            for (QObject* object : (*ancestor)->children())
            {
                if (object == holder)
                {
                    break;
                }
                auto* below = qobject_cast<QWidget*>(object);
                if (!below || below->isWindow() || !below->isVisible())
                {
                    continue;
                }
                const QRegion inBelow = inAncestor.translated(-below->pos()) & below->rect();
                if (!inBelow.isEmpty())
                {
                    below->render(&layerPainter, at + below->pos() + inBelow.boundingRect().topLeft(),
                                  inBelow, QWidget::DrawChildren);
                }
            }
        }
    }
    const qreal pixelRatio = painter->device()->devicePixelRatio();
    painter->save();
    painter->setWorldTransform(QTransform::fromScale(1 / pixelRatio, 1 / pixelRatio));
    painter->setClipRegion(pixels, Qt::IntersectClip);
    painter->setWorldTransform(QTransform());
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(layer.origin, layer.image);
    painter->restore();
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
