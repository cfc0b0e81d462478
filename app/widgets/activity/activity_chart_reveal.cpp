/*
 * Turns clock time into a growth factor and gives charts a surface to draw on. ActivityChartReveal
 * starts a linear ClockAnimation after a delay, passes its changes on as progressChanged, and
 * bends the value in progress(). ActivityChartCanvas knows nothing of the reveal: it calls its
 * paint function with the drawing area on each repaint.
 */
#include "widgets/activity/activity_chart_reveal.h"

#include "services/clock/clock.h"
#include "widgets/play_along/clock_animation.h"

#include <QEasingCurve>
#include <QPainter>

namespace kadenzo
{

namespace
{
const QEasingCurve& elasticOut()
{
    static const QEasingCurve curve = []
    {
        QEasingCurve elastic(QEasingCurve::OutElastic);
        elastic.setPeriod(0.4);
        elastic.setAmplitude(1.0);
        return elastic;
    }();
    return curve;
}
} // namespace

ActivityChartReveal::ActivityChartReveal(Clock& clock, QObject* parent)
    : QObject(parent), m_animation(new ClockAnimation(clock, std::chrono::milliseconds(1000), this))
{
    connect(m_animation, &ClockAnimation::valueChanged, this, &ActivityChartReveal::progressChanged);
    m_start = clock.singleShot(std::chrono::milliseconds(600), [this] { m_animation->forward(); });
}

ActivityChartReveal::~ActivityChartReveal() = default;

double ActivityChartReveal::progress() const
{
    const double value = m_animation->value();
    // Both ends skip the curve, so a waiting chart is exactly empty and a finished one exactly
    // full.
    if (value <= 0.0)
    {
        return 0.0;
    }
    if (value >= 1.0)
    {
        return 1.0;
    }
    return elasticOut().valueForProgress(value);
}

bool ActivityChartReveal::isAnimating() const
{
    return m_animation->isAnimating();
}

void ActivityChartReveal::replay()
{
    // Drops a delayed start that is still pending, which would otherwise call forward() again in
    // the middle of the replay.
    m_start.reset();
    m_animation->setValue(0.0);
    m_animation->forward();
    emit progressChanged();
}

ActivityChartCanvas::ActivityChartCanvas(Paint paint, int inset, QWidget* parent, int paintHeight)
    : QWidget(parent), m_paint(std::move(paint)), m_inset(inset), m_paintHeight(paintHeight)
{
}

QSizeF ActivityChartCanvas::chartSize() const
{
    // A width of 300 with an inset of 16 leaves 268; a canvas narrower than both insets gives 0,
    // not a negative width.
    return QSizeF(std::max(0, width() - 2 * m_inset), m_paintHeight > 0 ? m_paintHeight : height());
}

void ActivityChartCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(m_inset, 0);
    m_paint(painter, chartSize());
}

} // namespace kadenzo
