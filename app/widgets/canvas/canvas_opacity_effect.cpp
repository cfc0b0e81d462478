/*
 * Fades a widget by rendering it to a layer and drawing that at the current opacity. Both setters
 * ask for a repaint only on a real change; the draw then picks a clip, repairs the background
 * under opaque descendants and blends the layer over it.
 */
#include "widgets/canvas/canvas_opacity_effect.h"

#include "widgets/canvas/canvas_effect_layer.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace kadenzo
{

CanvasOpacityEffect::CanvasOpacityEffect(QWidget* widget) : QGraphicsEffect(widget), m_widget(widget) {}

void CanvasOpacityEffect::setOpacity(double opacity)
{
    // Clamped before the comparison, so setting 1.5 at opacity 1 repaints nothing.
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
    if (!widget || widget->size().isEmpty())
    {
        return;
    }
    // Under the widget's opaque descendants its ancestors painted nothing:
    // see-through, the widget would show there what the device held before.
    const QRegion beneath = m_opacity < 1.0 ? canvas_effect::opaqueDescendants(widget) : QRegion();
    // Even at opacity 0 the pixels under opaque descendants still have to be filled.
    if (m_opacity <= 0.0 && beneath.isEmpty())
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
    if (!beneath.isEmpty())
    {
        // Must come before the layer, as it replaces pixels: at opacity 0.25 the background then
        // keeps three quarters.
        canvas_effect::drawBeneath(painter, widget, beneath);
    }
    if (m_opacity > 0.0)
    {
        canvas_effect::drawLayer(painter, canvas_effect::renderLayer(painter, widget), m_opacity);
    }
    painter->restore();
}

} // namespace kadenzo
