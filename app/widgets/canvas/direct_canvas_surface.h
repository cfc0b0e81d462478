#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>

class QGraphicsProxyWidget;
class QGraphicsView;

namespace kadenzo
{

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
// once none of that holds. Let through by the mouse. UI thread.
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
    // it, the rest through the canvas.
    void updateContent(const QRect& rect);

    // Whether it draws the content now (shown over the viewport).
    bool isDrawing() const;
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

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_layer;
    QPointer<QWidget> m_owner;
    std::function<bool()> m_wanted;
    QPointer<QGraphicsView> m_view;
    QPointer<QWidget> m_root;
    QTransform m_rootToViewport;
    QRegion m_region;
    // Something of the canvas moved, came or went since its place was found.
    bool m_stale = true;
    bool m_refreshing = false;
};

} // namespace kadenzo
