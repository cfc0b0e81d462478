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
// with QWidget::setGraphicsEffect). At opacity 0 it draws nothing. UI thread.
class CanvasOpacityEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    explicit CanvasOpacityEffect(QWidget* widget);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

protected:
    void draw(QPainter* painter) override;

private:
    QPointer<QWidget> m_widget;
    double m_opacity = 1.0;
};

} // namespace kadenzo
