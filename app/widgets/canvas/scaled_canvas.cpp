#include "widgets/canvas/scaled_canvas.h"

#include "utils/geometry/whole_pixels.h"
#include "widgets/canvas/canvas_proxy.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainter>
#include <QRegion>
#include <QWindow>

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
    // No antialiasing by default for what the widgets draw: Qt fills a
    // widget's background rectangle by rectangle, around its opaque
    // children, and at a scale other than 1 antialiased rectangles that
    // meet inside a device pixel each cover only part of it, so a row along
    // every seam kept a share of what the window held there before. Aliased
    // fills tile the device pixels exactly. Widgets that draw curves ask for
    // antialiasing themselves (style sheets' rounded borders do too).
    setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setFocusPolicy(Qt::StrongFocus);
    // drawBackground fills what the root does not cover.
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

QRect ScaledCanvas::coveredByRoot() const
{
    if (!m_root || !m_root->isVisible() || !m_proxy->isVisible() || m_proxy->effectiveOpacity() < 1.0 ||
        m_proxy->graphicsEffect() || m_root->testAttribute(Qt::WA_NoSystemBackground) ||
        m_root->testAttribute(Qt::WA_TranslucentBackground) ||
        m_root->testAttribute(Qt::WA_OpaquePaintEvent) ||
        !m_root->palette().brush(QPalette::Window).isOpaque())
    {
        return {};
    }
    // The whole pixels inside the root's place.
    const QRectF onViewport = viewportTransform().mapRect(QRectF(m_proxy->pos(), QSizeF(m_root->size())));
    return wholePixelsInside(onViewport);
}

void ScaledCanvas::drawBackground(QPainter* painter, const QRectF& rect)
{
    const QRect exposed = viewportTransform().mapRect(rect).toAlignedRect() & viewport()->rect();
    const QRect covered = coveredByRoot();
    if (!covered.contains(exposed))
    {
        painter->save();
        painter->resetTransform();
        const QBrush brush = viewport()->palette().brush(viewport()->backgroundRole());
        for (const QRect& bare : QRegion(exposed).subtracted(covered))
        {
            painter->fillRect(bare, brush);
        }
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
