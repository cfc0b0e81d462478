#pragma once

#include <QGraphicsEffect>
#include <QPointer>

class QWidget;

namespace kadenzo
{

// Draws the widget it is set on, with all its children, as one picture at
// `opacity`: what QGraphicsOpacityEffect does, drawn right inside the scaled
// canvas too. Qt draws a widget's effect through a scaled painter (the
// canvas draws its content at 1 / ratio) from a picture taken unscaled and
// clips it to the widget's unscaled rectangle, so a fading widget showed
// too large, shifted or not at all. This effect takes the picture at the
// painter's own scale and clips to the widget's place as drawn.
//
// Made for one widget (`widget` is its parent and the widget to set it on
// with QWidget::setGraphicsEffect). At opacity 0 it draws nothing of the
// widget.
//
// Under the widget's descendants that paint opaque (a filled background, an
// opaque paint event, a scroll area's viewport) Qt has the widget's
// ancestors paint nothing, the descendants cover it. Drawn see-through
// they do not: below opacity 1 the effect first draws there what lies
// beneath the widget, which otherwise showed what the device held before
// (a closed page's pixels, an earlier frame).
//
// Over masks: the masks of the widget's ancestors do not cut what it draws,
// at any scale; only their rectangles do. For a widget in a layer whose
// mask only lets clicks through around it (an overlay entry's shadow lies
// outside the part that takes clicks). UI thread.
class CanvasOpacityEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    explicit CanvasOpacityEffect(QWidget* widget);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    bool drawsOverMasks() const { return m_overMasks; }
    void setDrawsOverMasks(bool overMasks);

protected:
    void draw(QPainter* painter) override;

private:
    QPointer<QWidget> m_widget;
    double m_opacity = 1.0;
    bool m_overMasks = false;
};

} // namespace kadenzo
