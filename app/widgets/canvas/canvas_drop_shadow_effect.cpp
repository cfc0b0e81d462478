/*
 * Paints the box shadows of a widget and then the widget itself, rendered to a layer, on top. The
 * clip is set before either is drawn and holds for both.
 */
#include "widgets/canvas/canvas_drop_shadow_effect.h"

#include "widgets/canvas/canvas_effect_layer.h"

#include <QPainter>
#include <QWidget>

#include <utility>

namespace kadenzo
{

CanvasDropShadowEffect::CanvasDropShadowEffect(QWidget* widget, std::vector<BoxShadow> shadows, double radius)
    : QGraphicsEffect(widget), m_widget(widget), m_shadows(std::move(shadows)), m_radius(radius)
{
}

QRectF CanvasDropShadowEffect::boundingRectFor(const QRectF& rect) const
{
    const double reach = shadowReach(m_shadows);
    return rect.adjusted(-reach, -reach, reach, reach);
}

void CanvasDropShadowEffect::draw(QPainter* painter)
{
    QWidget* widget = m_widget;
    if (!widget || widget->size().isEmpty())
    {
        return;
    }
    painter->save();
    if (canvas_effect::scales(painter))
    {
        // The shadows lie outside the widget, so the clip takes the widened rectangle, cut to what
        // the ancestors leave visible.
        canvas_effect::clipAsDrawn(
            painter, canvas_effect::visiblePart(widget, boundingRectFor(widget->rect()).toAlignedRect()));
    }
    else
    {
        canvas_effect::clipAsMeant(painter);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    BoxShadowPainter::paint(*painter, QRectF(widget->rect()), m_radius, m_shadows);
    // Full opacity here; the layer is transparent where the widget paints nothing, so the shadow
    // shows through there.
    canvas_effect::drawLayer(painter, canvas_effect::renderLayer(painter, widget), 1.0);
    painter->restore();
}

} // namespace kadenzo
