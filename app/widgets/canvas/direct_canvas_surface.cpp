#include "widgets/canvas/direct_canvas_surface.h"

#include "utils/geometry/whole_pixels.h"
#include "widgets/canvas/xcb_surface_window.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QPainter>

namespace kadenzo
{

DirectCanvasSurface::DirectCanvasSurface(QWidget* content, QWidget* layer, QWidget* owner)
    : QWidget(nullptr), m_content(content), m_layer(layer), m_owner(owner)
{
    setObjectName(QStringLiteral("directCanvasSurface"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    qApp->installEventFilter(this);
}

DirectCanvasSurface::~DirectCanvasSurface()
{
    giveWay();
    delete m_native.data();
}

void DirectCanvasSurface::setWanted(std::function<bool()> wanted)
{
    m_wanted = std::move(wanted);
    refresh();
}

bool DirectCanvasSurface::drawsNatively() const
{
    return m_native != nullptr;
}

XcbSurfaceWindow* DirectCanvasSurface::nativeWindow() const
{
    return m_native;
}

bool DirectCanvasSurface::isDrawing() const
{
    if (m_native)
    {
        return m_native->isVisible();
    }
    return parentWidget() != nullptr && !isHidden();
}

bool DirectCanvasSurface::coveredOver(const QRect& inRoot, QWidget* root, QRegion& left) const
{
    bool inOwner = true;
    QWidget* child = m_layer;
    for (QWidget* parent = child->parentWidget(); parent != nullptr;
         child = parent, parent = parent->parentWidget())
    {
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(child) + 1; i < siblings.size(); ++i)
        {
            if (!siblings[i]->isWidgetType())
            {
                continue;
            }
            auto* sibling = static_cast<QWidget*>(siblings[i]);
            if (sibling->isHidden() || sibling->isWindow() || sibling == this)
            {
                continue;
            }
            // A layer of overlays shows only its entries (its mask).
            const QPoint at = sibling->mapTo(root, QPoint());
            const QRegion mask = sibling->mask();
            const QRegion shape = mask.isEmpty() ? QRegion(QRect(at, sibling->size())) : mask.translated(at);
            if (!shape.intersects(inRoot))
            {
                continue;
            }
            if (!inOwner)
            {
                return true;
            }
            left += shape;
        }
        if (parent == m_owner)
        {
            inOwner = false;
        }
        if (parent == root)
        {
            break;
        }
    }
    return false;
}

bool DirectCanvasSurface::findPlace(Place& place) const
{
    if (!m_content || !m_layer || !m_owner || !m_content->isVisible() || (m_wanted && !m_wanted()))
    {
        return false;
    }
    QWidget* root = m_content->window();
    QGraphicsProxyWidget* proxy = root->graphicsProxyWidget();
    if (!proxy || !proxy->scene() || !proxy->isVisible() || proxy->graphicsEffect() ||
        proxy->effectiveOpacity() < 1.0)
    {
        return false;
    }
    const QList<QGraphicsView*> views = proxy->scene()->views();
    if (views.isEmpty() || !views.front()->isVisible())
    {
        return false;
    }
    QGraphicsView* view = views.front();
    // Where the content shows in the root, and nothing that changes its
    // pixels on the way.
    QRect visible(m_content->mapTo(root, QPoint()), m_content->size());
    for (QWidget* widget = m_content; widget != nullptr; widget = widget->parentWidget())
    {
        if (widget->graphicsEffect())
        {
            return false;
        }
        visible &= QRect(widget->mapTo(root, QPoint()), widget->size());
        if (widget == root)
        {
            break;
        }
    }
    if (visible.isEmpty())
    {
        return false;
    }
    const QTransform toViewport = proxy->sceneTransform() * view->viewportTransform();
    if (toViewport.type() > QTransform::TxScale || toViewport.m11() <= 0.0 || toViewport.m22() <= 0.0)
    {
        return false;
    }
    QRegion left;
    if (coveredOver(visible, root, left))
    {
        return false;
    }
    // Any other item of the scene (a popup's proxy, a layer drawn over the
    // canvas) where the content shows.
    const QRectF inScene = proxy->sceneTransform().mapRect(QRectF(visible));
    const QList<QGraphicsItem*> items = proxy->scene()->items(inScene);
    for (const QGraphicsItem* item : items)
    {
        if (item != proxy && item->isVisible())
        {
            return false;
        }
    }
    place.rect = wholePixelsInside(toViewport.mapRect(QRectF(visible))) & view->viewport()->rect();
    place.region = QRegion(place.rect);
    for (const QRect& over : left)
    {
        place.region -= toViewport.mapRect(QRectF(over)).toAlignedRect();
    }
    if (place.region.isEmpty())
    {
        return false;
    }
    place.view = view;
    place.proxy = proxy;
    place.root = root;
    place.rootToViewport = toViewport;
    return true;
}

bool DirectCanvasSurface::refresh()
{
    if (m_refreshing)
    {
        return isDrawing();
    }
    m_refreshing = true;
    m_stale = false;
    Place place;
    if (!findPlace(place))
    {
        giveWay();
        m_refreshing = false;
        return false;
    }
    if (nativeFor(place.view->window()) != nullptr && placeNative(place))
    {
        m_refreshing = false;
        return true;
    }
    QWidget* viewport = place.view->viewport();
    if (parentWidget() != viewport)
    {
        setParent(viewport);
    }
    const bool moved = place.rootToViewport != m_rootToViewport || place.region != m_region ||
                       m_root != place.root || place.rect != geometry();
    m_view = place.view;
    m_root = place.root;
    m_rootToViewport = place.rootToViewport;
    m_region = place.region;
    m_rect = place.rect;
    if (moved || isHidden())
    {
        setGeometry(place.rect);
        const QRegion own = place.region.translated(-place.rect.topLeft());
        if (own == QRegion(rect()))
        {
            clearMask();
        }
        else
        {
            setMask(own);
        }
        update();
    }
    if (isHidden())
    {
        raise();
        show();
    }
    m_refreshing = false;
    return true;
}

XcbSurfaceWindow* DirectCanvasSurface::nativeFor(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (m_native && (m_native->parent() != handle || handle->devicePixelRatio() != 1.0))
    {
        // The content went to another window, or the window to other pixels.
        giveWay();
        delete m_native.data();
    }
    if (!m_native && !m_nativeRefused && handle != nullptr && handle->devicePixelRatio() == 1.0)
    {
        m_native = XcbSurfaceWindow::open(handle);
        // Tried once: the platform and the server's pixels stay as they are.
        m_nativeRefused = m_native == nullptr;
        if (m_native && !isHidden())
        {
            // Drawn as a widget before the window had a handle.
            hide();
        }
    }
    return m_native;
}

bool DirectCanvasSurface::placeNative(const Place& place)
{
    QWidget* viewport = place.view->viewport();
    const QRect inWindow(viewport->mapTo(viewport->window(), place.rect.topLeft()), place.rect.size());
    const bool moved = place.rootToViewport != m_rootToViewport || place.region != m_region ||
                       m_root != place.root || place.rect != m_rect || inWindow != m_native->geometry() ||
                       viewport != m_viewport;
    m_view = place.view;
    m_viewport = viewport;
    m_root = place.root;
    m_rootToViewport = place.rootToViewport;
    m_region = place.region;
    m_rect = place.rect;
    const bool shown = m_native->isVisible();
    if (moved || !shown)
    {
        m_native->place(inWindow, place.region.translated(-place.rect.topLeft()));
        // Drawn whole before it maps; its first expose shows what it drew.
        if (!drawNative(-1, QRect(QPoint(), place.rect.size())))
        {
            return false;
        }
        if (!shown)
        {
            m_native->show();
        }
    }
    return true;
}

bool DirectCanvasSurface::drawNative(int key, const QRect& changed)
{
    const bool drawn = m_native->showFrame(key, changed,
                                           [this](const QRegion& region)
                                           {
                                               m_composing = true;
                                               QPainter painter(&m_native->pixels());
                                               paintLayer(painter, region.boundingRect(), m_rect.topLeft());
                                               m_composing = false;
                                           });
    if (!drawn)
    {
        abandonNative();
        return false;
    }
    if (m_changedWhileComposing)
    {
        // What it composed may be older than the layer.
        m_changedWhileComposing = false;
        layerChanged();
    }
    return true;
}

void DirectCanvasSurface::layerChanged()
{
    if (m_composing)
    {
        m_changedWhileComposing = true;
        return;
    }
    m_native->dropFrames();
    if (m_redrawQueued)
    {
        return;
    }
    m_redrawQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            m_redrawQueued = false;
            // Unless a frame drew it whole meanwhile.
            if (!m_native || !m_native->isVisible() || m_native->hasFrames())
            {
                return;
            }
            // Taking its place again may give way, leave the native window
            // or draw it whole there.
            if (drawsNow() && m_native && !m_native->hasFrames())
            {
                drawNative(-1, QRect(QPoint(), m_rect.size()));
            }
        },
        Qt::QueuedConnection);
}

void DirectCanvasSurface::abandonNative()
{
    if (m_native && m_native->isVisible())
    {
        m_native->hide();
        if (m_viewport)
        {
            m_viewport->update(m_region);
        }
    }
    m_native->deleteLater();
    m_native = nullptr;
    m_nativeRefused = true;
    // The widget takes the place at the next repaint.
    m_stale = true;
    m_region = QRegion();
    m_rect = QRect();
}

bool DirectCanvasSurface::drawsNow()
{
    // Between the events that can change its place, only the owner's wish
    // and the content's visibility are asked again.
    if (!m_stale && isDrawing() && m_content->isVisible() && (!m_wanted || m_wanted()))
    {
        return true;
    }
    return refresh();
}

void DirectCanvasSurface::giveWay()
{
    if (isDrawing())
    {
        if (m_native)
        {
            // The canvas's window holds what it drew there last: it draws
            // the part again.
            m_native->hide();
            m_native->dropFrames();
            if (m_viewport)
            {
                m_viewport->update(m_region);
            }
        }
        else
        {
            // The canvas draws again what lay beneath.
            hide();
        }
    }
    m_region = QRegion();
}

void DirectCanvasSurface::updateContent(const QRect& rect, int frameKey)
{
    if (!m_content)
    {
        return;
    }
    if (!drawsNow())
    {
        m_content->update(rect);
        return;
    }
    const QPoint contentAt = m_content->mapTo(m_root, QPoint());
    const QRect asked = m_rootToViewport.mapRect(QRectF(rect.translated(contentAt))).toAlignedRect();
    if (m_native)
    {
        if (m_region.intersects(asked))
        {
            if (frameKey < 0)
            {
                // Something other than a kept frame: drawn afresh.
                m_native->dropFrames();
            }
            if (!drawNative(frameKey, (asked & m_rect).translated(-m_rect.topLeft())))
            {
                refresh();
                update();
                return;
            }
        }
    }
    else if (m_region.contains(asked))
    {
        update(asked.translated(-pos()));
        return;
    }
    else
    {
        const QRegion drawn = m_region & asked;
        if (!drawn.isEmpty())
        {
            update(drawn.translated(-pos()));
        }
    }
    // What the surface leaves of the content (its edges' parts of pixels,
    // the owner's pieces over it) the canvas repaints.
    const QTransform back = m_rootToViewport.inverted();
    for (const QRect& part : QRegion(asked) - m_region)
    {
        m_content->update(back.mapRect(QRectF(part)).toAlignedRect().translated(-contentAt) &
                          m_content->rect());
    }
}

bool DirectCanvasSurface::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::Paint:
        // The canvas paints beneath the native window: what it shows there
        // may have changed.
        if (m_native && watched == m_viewport && m_native->isVisible() && m_native->hasFrames() &&
            static_cast<QPaintEvent*>(event)->region().intersects(m_region))
        {
            layerChanged();
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
        if (watched != this && watched->isWidgetType() && !m_refreshing)
        {
            placeChanged(static_cast<QWidget*>(watched));
        }
        break;
    default:
        break;
    }
    return false;
}

void DirectCanvasSurface::placeChanged(QWidget* widget)
{
    m_stale = true;
    if (!isDrawing() || m_composing)
    {
        // While it composes (the layer's render sends the moves and resizes
        // still pending) the place is looked at once it has drawn.
        m_changedWhileComposing = m_changedWhileComposing || m_composing;
        return;
    }
    refresh();
    // A piece of the layer moved or came or went under the surface.
    if (isDrawing() && m_layer && (widget == m_layer || m_layer->isAncestorOf(widget)))
    {
        if (m_native)
        {
            layerChanged();
        }
        else
        {
            update();
        }
    }
}

void DirectCanvasSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintLayer(painter, event->rect(), pos());
}

void DirectCanvasSurface::paintLayer(QPainter& painter, const QRect& inSurface, QPoint surfaceAt)
{
    if (!m_layer || !m_root || !m_view)
    {
        return;
    }
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(m_view->renderHints(), true);
    // The transform the view paints the proxy's root with, moved to the
    // surface's place: the device's pixels come out as the view's.
    const QTransform rootToSurface =
        m_rootToViewport * QTransform::fromTranslate(-surfaceAt.x(), -surfaceAt.y());
    painter.setWorldTransform(rootToSurface);
    const QPoint layerAt = m_layer->mapTo(m_root, QPoint());
    const QRect asked = rootToSurface.inverted().mapRect(QRectF(inSurface)).toAlignedRect();
    const QRect source = asked.translated(-layerAt) & m_layer->rect();
    if (!source.isEmpty())
    {
        m_layer->render(&painter, layerAt + source.topLeft(), QRegion(source), QWidget::DrawChildren);
    }
}

} // namespace kadenzo
