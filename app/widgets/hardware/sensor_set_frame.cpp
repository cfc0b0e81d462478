#include "widgets/hardware/sensor_set_frame.h"

#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/canvas/lottie_view.h"

#include <QVariantAnimation>

namespace kadenzo
{

double SensorSetFrame::referenceWidth(double windowHeight)
{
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
    m_placed.push_back({child, topLeft});
    child->raise();
    child->move(map(topLeft).toPoint());
}

QPointF SensorSetFrame::map(QPointF framePoint) const
{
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
    : QObject(widget), m_widget(widget), m_effect(new CanvasOpacityEffect(widget)),
      m_fade(new QVariantAnimation(this)), m_shown(shown)
{
    widget->setGraphicsEffect(m_effect);
    m_effect->setOpacity(shown ? 1.0 : 0.0);
    // Shown at rest, the widget draws as if it had no effect: straight
    // onto the canvas, not through a picture of its own each time.
    m_effect->setEnabled(!shown);
    widget->setVisible(shown);
    m_fade->setDuration(durationMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_effect->setOpacity(value.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this,
            [this]
            {
                if (m_shown)
                {
                    m_effect->setEnabled(false);
                }
                else if (m_widget)
                {
                    m_widget->hide();
                }
            });
}

void OpacityFader::setShown(bool shown)
{
    if (shown == m_shown)
    {
        return;
    }
    m_shown = shown;
    if (shown && m_widget)
    {
        m_widget->show();
    }
    m_fade->stop();
    m_effect->setEnabled(true);
    m_fade->setStartValue(m_effect->opacity());
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start();
}

double OpacityFader::opacity() const
{
    return m_effect->opacity();
}

} // namespace kadenzo
