#include "widgets/canvas/scaled_canvas.h"

#include "widgets/canvas/canvas_proxy.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainter>
#include <QRegion>
#include <QWindow>

#include <cmath>

namespace kadenzo
{

ScaledCanvas::ScaledCanvas(QWidget* parent) : QGraphicsView(parent), m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("scaledCanvas"));
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setFocusPolicy(Qt::StrongFocus);
    // Filled in drawBackground(), around the root only.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScaledCanvas::setRoot(QWidget* root)
{
    m_root = root;
    m_proxy = new CanvasProxy();
    m_proxy->setWidget(root);
    m_scene->addItem(m_proxy);
    m_proxy->setPos(0, 0);
    m_proxy->setFocus();
    updateScale();
}

void ScaledCanvas::updateScale()
{
    if (!m_proxy)
    {
        return;
    }
    const QSize view = viewport()->size();
    m_scale = computeCanvasScale(QSizeF(view), devicePixelRatioF());
    m_proxy->resize(m_scale.canvas);
    m_scene->setSceneRect(QRectF(QPointF(0, 0), m_scale.canvas));
    resetTransform();
    QGraphicsView::scale(1 / m_scale.ratio, 1 / m_scale.ratio);
}

bool ScaledCanvas::rootIsOpaque() const
{
    // Drawn as the proxy draws it, the root fills its background first
    // unless it says it paints every pixel itself.
    if (m_root->testAttribute(Qt::WA_OpaquePaintEvent))
    {
        return true;
    }
    const QBrush background = m_root->palette().brush(m_root->backgroundRole());
    return !m_root->testAttribute(Qt::WA_NoSystemBackground) && background.style() == Qt::SolidPattern &&
           background.color().alpha() == 255;
}

void ScaledCanvas::drawBackground(QPainter* painter, const QRectF& rect)
{
    // What the viewport's own fill would draw, but under the whole pixels
    // an opaque root paints anyway.
    const QTransform toViewport = viewportTransform();
    QRegion fill(toViewport.mapRect(rect).toAlignedRect());
    if (m_proxy && m_root && m_proxy->isVisible() && rootIsOpaque())
    {
        const QRectF root = toViewport.mapRect(m_proxy->sceneBoundingRect());
        const QPoint topLeft(int(std::ceil(root.left())), int(std::ceil(root.top())));
        const QPoint bottomRight(int(std::floor(root.right())) - 1, int(std::floor(root.bottom())) - 1);
        fill -= QRect(topLeft, bottomRight);
    }
    if (!fill.isEmpty())
    {
        painter->save();
        painter->resetTransform();
        painter->setClipRegion(fill, Qt::IntersectClip);
        painter->fillRect(fill.boundingRect(), viewport()->palette().brush(viewport()->backgroundRole()));
        painter->restore();
    }
    QGraphicsView::drawBackground(painter, rect);
}

void ScaledCanvas::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    updateScale();
}

bool ScaledCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
    {
        updateScale();
    }
    return QGraphicsView::event(event);
}

// A popup of the window system's own (a field's completions) takes the
// keyboard while it shows, but not the focus: the field it serves keeps it,
// as in a window of its own. Passed on, the scene would drop its focus item
// and every widget in the canvas would lose the focus until it closes.
void ScaledCanvas::focusInEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason)
    {
        QGraphicsView::focusInEvent(event);
    }
}

void ScaledCanvas::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason)
    {
        QGraphicsView::focusOutEvent(event);
    }
}

} // namespace kadenzo
