#include "widgets/canvas/canvas_proxy.h"

#include <QGraphicsSceneMouseEvent>

namespace kadenzo
{

CanvasProxy::CanvasProxy(QGraphicsItem* parent) : QGraphicsProxyWidget(parent)
{
    setObjectName(QStringLiteral("canvasProxy"));
}

void CanvasProxy::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsProxyWidget::mousePressEvent(event);
    // Ignored, the scene would give the release to nobody, and the embedded
    // grabber set by this press would take every later press.
    event->accept();
}

void CanvasProxy::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsProxyWidget::mouseDoubleClickEvent(event);
    event->accept();
}

} // namespace kadenzo
