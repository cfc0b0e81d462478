#pragma once

#include <QGraphicsProxyWidget>

namespace kadenzo
{

// The scaled canvas's proxy of the root. It hands the scene's mouse events
// to the embedded widgets as a window of their own would: a press belongs
// to the canvas whether or not the widget under it takes it, so the release
// that follows (and the embedded grabber's reset) always comes back to the
// widget the press went to. Many widgets act on the release alone. UI thread.
class CanvasProxy : public QGraphicsProxyWidget
{
    Q_OBJECT
public:
    explicit CanvasProxy(QGraphicsItem* parent = nullptr);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
};

} // namespace kadenzo
