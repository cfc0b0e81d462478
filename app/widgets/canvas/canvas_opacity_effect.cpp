#include "widgets/canvas/canvas_opacity_effect.h"

#include "widgets/canvas/canvas_effect_layer.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace kadenzo
{

CanvasOpacityEffect::CanvasOpacityEffect(QWidget* widget) : QGraphicsEffect(widget), m_widget(widget) {}

void CanvasOpacityEffect::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
    {
        return;
    }
    m_opacity = opacity;
    update();
}

void CanvasOpacityEffect::setDrawsOverMasks(bool overMasks)
{
    if (overMasks == m_overMasks)
    {
        return;
    }
    m_overMasks = overMasks;
    update();
}

void CanvasOpacityEffect::draw(QPainter* painter)
{
    QWidget* widget = m_widget;
    if (!widget || m_opacity <= 0.0 || widget->size().isEmpty())
    {
        return;
    }
    painter->save();
    if (m_overMasks || canvas_effect::scales(painter))
    {
        canvas_effect::clipAsDrawn(painter, canvas_effect::visiblePart(widget, widget->rect()));
    }
    else
    {
        canvas_effect::clipAsMeant(painter);
    }
    canvas_effect::drawLayer(painter, canvas_effect::renderLayer(painter, widget), m_opacity);
    painter->restore();
}

} // namespace kadenzo
