#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>

namespace kadenzo
{

// A shadow painted inside the outline of the widget it is set on (or
// around it, when `outer`): the colour shows, blurred, where the widget
// moved by `offset` does not cover the widget itself, so the shadow lies
// along the edges opposite the shift. Set with QWidget::setGraphicsEffect.
// A zero offset without blur changes no pixel. UI thread.
class InnerShadow : public QGraphicsEffect
{
    Q_OBJECT
public:
    InnerShadow(double blur, const QColor& color, const QPointF& offset, bool outer = false,
                QObject* parent = nullptr);

    QRectF boundingRectFor(const QRectF& rect) const override;

    // The shadow over a rendered child image (premultiplied ARGB): what the
    // effect paints, as a pure function for tests and other painters.
    static QImage apply(const QImage& child, double blur, const QColor& color, const QPointF& offset);

protected:
    void draw(QPainter* painter) override;

private:
    double m_blur;
    QColor m_color;
    QPointF m_offset;
    bool m_outer;
};

} // namespace kadenzo
