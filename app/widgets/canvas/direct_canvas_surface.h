#pragma once

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <functional>

class QGraphicsProxyWidget;
class QGraphicsView;
class QPainter;

namespace kadenzo
{

class XcbSurfaceWindow;

// Draws a part of the scaled canvas straight onto the view's viewport, past
// the view, its scene and the proxy: `content`'s rectangle (where its
// ancestors let it show), painted by rendering `layer` (content or an
// ancestor of it, with its children, so what the layer holds over the
// content shows too) through the transform the view itself would use, so
// the pixels are the view's own. Content whose repaints are routed through
// updateContent() then costs a paint of the pixels it changed, and nothing
// of the canvas around it repaints.
//
// The children of `owner` (an ancestor of the layer) stacked over the layer
// stay the canvas's to draw: the surface leaves their rectangles out.
// Anything else of the canvas over the content (a page, dialog, sheet,
// toast, banner, a popup's item in the scene), an effect or a turn on the
// way, the content hidden or out of the canvas, or the owner not wanting it
// (setWanted): the surface hides, and the canvas draws the part again, as
// it does with no surface. It comes back with the next repaint asked for
// once none of that holds. Let through by the mouse.
//
// On an X server (the xcb platform, at a pixel ratio of 1) it draws into a
// native child window of the canvas's window instead (XcbSurfaceWindow),
// which keeps on the server the frames it has shown: a repaint that names
// the frame the content shows (a key) and was shown before since the
// surface took its place is a copy on the server, with no paint and no
// pixels sent. The kept frames hold while nothing but the keyed frames
// changes what it shows: a repaint without a key, anything of the layer
// coming, going or moving, anything the canvas paints beneath it, giving
// way, moving or resizing drop them, and the next frame is drawn whole.
// Giving way unmaps the window, and the canvas repaints what it covered.
// Where that window cannot be made or the server refuses its pixmaps, it
// is the widget over the viewport. UI thread.
class DirectCanvasSurface : public QWidget
{
    Q_OBJECT
public:
    DirectCanvasSurface(QWidget* content, QWidget* layer, QWidget* owner);
    ~DirectCanvasSurface() override;

    // What the owner asks besides the surface's own rules (asked at each
    // repaint of the content): none means always.
    void setWanted(std::function<bool()> wanted);

    // Repaints `rect` (content coordinates): the part the surface shows on
    // it, the rest through the canvas. `frameKey` (0 or more) names what
    // the content shows after it, among frames that differ from one another
    // only within the content's rectangle (an animation's frame index): one
    // shown before can come back from what was kept of it. Without a key,
    // nothing kept is shown again.
    void updateContent(const QRect& rect, int frameKey = -1);

    // Whether it draws the content now (shown over the viewport).
    bool isDrawing() const;
    // Whether it draws through its native window rather than as a widget.
    bool drawsNatively() const;
    // The native window, once made (for the tests and the benchmark).
    XcbSurfaceWindow* nativeWindow() const;
    // Where it draws, in the viewport's coordinates (empty when it does not).
    QRegion drawnRegion() const { return isDrawing() ? m_region : QRegion(); }

    // Takes its place or gives way now, as the canvas stands.
    bool refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Place
    {
        QGraphicsView* view = nullptr;
        QGraphicsProxyWidget* proxy = nullptr;
        QWidget* root = nullptr;
        // From the root's coordinates to the viewport's.
        QTransform rootToViewport;
        // The whole pixels of the viewport the content shows on, less what
        // the owner lays over it.
        QRect rect;
        QRegion region;
    };

    // Where the surface would draw; false when it must give way.
    bool findPlace(Place& place) const;
    // Whether something of the canvas other than the layer's and owner's
    // own lies over `inRoot` (root coordinates); the owner's children over
    // the layer are added to `left` (root coordinates).
    bool coveredOver(const QRect& inRoot, QWidget* root, QRegion& left) const;
    void giveWay();
    // Whether it draws the content for a repaint asked now.
    bool drawsNow();
    // The native window for the canvas's window, made on the first place
    // found; null where it cannot be.
    XcbSurfaceWindow* nativeFor(QWidget* window);
    // Shows the native window at `place`, drawn whole; false when it gave
    // up (the widget draws instead).
    bool placeNative(const Place& place);
    // Shows the frame `key` on the native window, changed on `changed`
    // (the surface's coordinates); false when it gave up.
    bool drawNative(int key, const QRect& changed);
    // Something of the layer other than the keyed frames changed, or the
    // canvas painted beneath the native window: drops its kept frames and
    // draws it whole after the events at hand.
    void layerChanged();
    // A widget came, went, moved or was restacked.
    void placeChanged(QWidget* widget);
    // Leaves the native window for the widget for good.
    void abandonNative();
    // Draws the layer's pixels on `inSurface` (surface coordinates; the
    // surface's top left lies at `surfaceAt` in the viewport).
    void paintLayer(QPainter& painter, const QRect& inSurface, QPoint surfaceAt);

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_layer;
    QPointer<QWidget> m_owner;
    std::function<bool()> m_wanted;
    QPointer<QGraphicsView> m_view;
    QPointer<QWidget> m_root;
    QTransform m_rootToViewport;
    QRegion m_region;
    // Where it draws in the viewport's coordinates (m_region's bounds).
    QRect m_rect;
    QPointer<XcbSurfaceWindow> m_native;
    // The viewport the native window lies over: what it paints there, and
    // what it repaints when the window goes.
    QPointer<QWidget> m_viewport;
    bool m_nativeRefused = false;
    bool m_redrawQueued = false;
    // Composing the native window's pixels (the layer's render sends events
    // of its own), and whether something changed meanwhile.
    bool m_composing = false;
    bool m_changedWhileComposing = false;
    // Something of the canvas moved, came or went since its place was found.
    bool m_stale = true;
    bool m_refreshing = false;
};

} // namespace kadenzo
