#pragma once

#include "utils/geometry/canvas_scale.h"

#include <QGraphicsView>

class QGraphicsProxyWidget;

namespace kadenzo
{

// The window's content: one graphics view holding a proxy of the root,
// laid out at the canvas size and drawn at 1 / ratio about the top-left
// corner, so the UI always lays out at least 760 pixels tall. Sizes come
// from the viewport; the view never scrolls. Everything the root shows
// (dialogs, sheets, toasts, drop-downs) is a child inside it. The viewport's
// base colour is filled only where an opaque root does not cover whole
// pixels. UI thread.
class ScaledCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ScaledCanvas(QWidget* parent = nullptr);

    // Takes `root` as the canvas content.
    void setRoot(QWidget* root);
    QWidget* root() const { return m_root; }
    const CanvasScale& scale() const { return m_scale; }
    // Lays the root out again for the viewport and pixel ratio now in force.
    void updateScale();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Whether the root, as the proxy draws it, covers its rectangle with
    // opaque pixels: it paints them all itself or fills an opaque
    // background first.
    bool rootIsOpaque() const;

    QGraphicsScene* m_scene;
    QGraphicsProxyWidget* m_proxy = nullptr;
    QWidget* m_root = nullptr;
    CanvasScale m_scale;
};

} // namespace kadenzo
