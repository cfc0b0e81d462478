/*
 * Scales a design frame to the window and fades widgets on it. SensorSetFrame::relayout() derives
 * the scale from the window height, sets the animation's box and moves the placed children through
 * map(); resizing, showing and changes of zoom or window height all lead back to it. OpacityFader
 * keeps an effect on its widget while fading or hidden and removes it once a fade in has finished.
 */
#include "widgets/hardware/sensor_set_frame.h"

#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/canvas/lottie_view.h"

#include <QVariantAnimation>

namespace kadenzo
{

double SensorSetFrame::referenceWidth(double windowHeight)
{
    // Both branches meet at 800; a window 600 high gives 281.25.
    return windowHeight >= 800.0 ? 375.0 : windowHeight * 375.0 / 800.0;
}

SensorSetFrame::SensorSetFrame(QWidget* parent) : QWidget(parent), m_animation(new LottieView(this))
{
    setObjectName(QStringLiteral("SensorSetFrame"));
    m_animation->setObjectName(QStringLiteral("sensorSetAnimation"));
    m_animation->setFit(LottieView::Fit::fitWidth);
}

void SensorSetFrame::place(QWidget* child, QPointF topLeft)
{
    child->setParent(this);
    // Held by QPointer, so a child deleted elsewhere becomes a null entry that relayout() skips.
    m_placed.push_back({child, topLeft});
    child->raise();
    child->move(map(topLeft).toPoint());
}

QPointF SensorSetFrame::map(QPointF framePoint) const
{
    // Negative when the view is narrower than the scaled frame, which then overhangs both sides
    // equally.
    const double left = (width() - kFrame.width() * m_scale) / 2.0;
    return QPointF(left, 0.0) + framePoint * m_scale;
}

void SensorSetFrame::setZoom(double zoom)
{
    if (zoom != m_zoom)
    {
        m_zoom = zoom;
        relayout();
    }
}

void SensorSetFrame::setWindowHeight(double height)
{
    m_windowHeight = height;
    relayout();
}

void SensorSetFrame::relayout()
{
    const double height = m_windowHeight > 0.0 ? m_windowHeight : (window() ? window()->height() : 800.0);
    m_scale = referenceWidth(height) / kFrame.width();
    // The animation's box, zoomed about the frame's centre.
    const QPointF centre = map(QPointF(kFrame.width() / 2.0, kFrame.height() / 2.0));
    const QPointF topLeft = map(QPointF(0.0, kAnimationTop));
    // At scale 1 the animation's top lies 493 above the frame's centre at 363, so zoom 2 puts it
    // at 363 - 986 = -623. Placed children keep their unzoomed positions.
    const QPointF zoomedTopLeft = centre + (topLeft - centre) * m_zoom;
    const QSizeF size = kAnimation * (m_scale * m_zoom);
    m_animation->setGeometry(QRectF(zoomedTopLeft, size).toAlignedRect());
    for (const Placed& placed : m_placed)
    {
        if (placed.widget)
        {
            placed.widget->move(map(placed.topLeft).toPoint());
        }
    }
}

void SensorSetFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SensorSetFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
}

OpacityFader::OpacityFader(QWidget* widget, bool shown, int durationMs)
    : QObject(widget), m_widget(widget), m_fade(new QVariantAnimation(this)), m_shown(shown)
{
    if (!shown)
    {
        effect().setOpacity(0.0);
    }
    widget->setVisible(shown);
    m_fade->setDuration(durationMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { effect().setOpacity(value.toDouble()); });
    // An animation stopped early doesn't emit finished(), so a fade turned back midway never runs
    // rest() for the abandoned direction.
    connect(m_fade, &QVariantAnimation::finished, this, &OpacityFader::rest);
}

// Needs a live widget when no effect exists yet. The widget owns the effect, and once it deletes
// it the QPointer turns null, so the next fade makes a new one.
CanvasOpacityEffect& OpacityFader::effect()
{
    if (!m_effect && m_widget)
    {
        m_effect = new CanvasOpacityEffect(m_widget);
        m_widget->setGraphicsEffect(m_effect);
    }
    return *m_effect;
}

void OpacityFader::rest()
{
    if (m_shown)
    {
        // The widget takes the effect with it.
        if (m_widget && m_effect)
        {
            m_widget->setGraphicsEffect(nullptr);
        }
    }
    else if (m_widget)
    {
        m_widget->hide();
    }
}

void OpacityFader::setShown(bool shown)
{
    if (shown == m_shown || !m_widget)
    {
        m_shown = shown;
        return;
    }
    // Read before m_shown changes: without an effect opacity() answers from m_shown, and hiding a
    // resting widget would otherwise start at 0 instead of 1.
    const double from = opacity();
    m_shown = shown;
    m_fade->stop();
    // Set before show(), so the first frame already has the starting opacity.
    effect().setOpacity(from);
    if (shown)
    {
        m_widget->show();
    }
    m_fade->setStartValue(from);
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start();
}

double OpacityFader::opacity() const
{
    if (m_effect)
    {
        return m_effect->opacity();
    }
    return m_shown ? 1.0 : 0.0;
}

} // namespace kadenzo
