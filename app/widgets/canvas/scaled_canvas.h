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
// (dialogs, sheets, toasts, drop-downs) is a child inside it. The root's
// own background, filled opaque when the proxy draws it, covers the scene:
// the viewport fills no background beneath it, only where the scene does
// not reach. UI thread.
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
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The viewport's pixels the root covers whole and opaque (empty when its
    // background lets what lies beneath show).
    QRect coveredByRoot() const;

    QGraphicsScene* m_scene;
    QGraphicsProxyWidget* m_proxy = nullptr;
    QWidget* m_root = nullptr;
    CanvasScale m_scale;
};

} // namespace kadenzo
