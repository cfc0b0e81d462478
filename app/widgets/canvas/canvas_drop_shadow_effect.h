#pragma once

#include "widgets/canvas/box_shadow.h"

#include <QGraphicsEffect>
#include <QPointer>

#include <vector>

class QWidget;

namespace kadenzo
{

// Draws the widget it is set on, with all its children, over the box
// shadows of its rectangle with corners of `radius` (a rounded card, a
// drop-down list), right inside the scaled canvas too: Qt's drop shadow
// takes its picture of the widget unscaled and clips it to the widget's
// unscaled place, so inside a scaled canvas the widget showed shifted and
// cut. Here widget and shadow are drawn at the painter's own scale, the
// shadow's offset and blur in the widget's units, so they scale with the
// rest of the picture.
//
// Made for one widget (`widget` is its parent and the widget to set it on
// with QWidget::setGraphicsEffect). UI thread.
class CanvasDropShadowEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    CanvasDropShadowEffect(QWidget* widget, std::vector<BoxShadow> shadows, double radius);

    const std::vector<BoxShadow>& shadows() const { return m_shadows; }
    double radius() const { return m_radius; }

    // The widget's rectangle and the shadows' reach around it.
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QPointer<QWidget> m_widget;
    std::vector<BoxShadow> m_shadows;
    double m_radius;
};

} // namespace kadenzo
