/*
 * Draws a spinning arc, driven by an endless animation from 0 to 1 that runs only while the widget
 * is shown. Each step merely asks for a repaint; paintEvent works out the arc from the animation's
 * current value, so no angle is stored.
 */
#include "widgets/feedback/kadenzo_progress_indicator.h"

#include "utils/styles/theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
constexpr int kTurnMs = 1333;
}

KadenzoProgressIndicator::KadenzoProgressIndicator(double size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_size(size), m_color(std::move(color)), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("kadenzoProgressIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kTurnMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void KadenzoProgressIndicator::setIndicatorSize(double size)
{
    m_size = size;
    // Tells the parent's layout that sizeHint has changed; update() alone would repaint within the
    // old space.
    updateGeometry();
    update();
}

QColor KadenzoProgressIndicator::color() const
{
    // Looked up at each paint; without a colour of its own the arc takes the theme's.
    return m_color.value_or(Theme::schemePrimary);
}

void KadenzoProgressIndicator::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

void KadenzoProgressIndicator::setDark(bool dark)
{
    m_dark = dark;
    update();
}

bool KadenzoProgressIndicator::isSpinning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize KadenzoProgressIndicator::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void KadenzoProgressIndicator::showEvent(QShowEvent* event)
{
    m_animation->start();
    QWidget::showEvent(event);
}

void KadenzoProgressIndicator::hideEvent(QHideEvent* event)
{
    m_animation->stop();
    QWidget::hideEvent(event);
}

void KadenzoProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tenth of the size, kept within 2 to 4: size 10 gives 2, size 24 gives 2.4 and size 60
    // gives 4. The square shrinks by half a stroke on each side, so the ring stays within m_size.
    const double stroke = std::clamp(m_size / 10.0, 2.0, 4.0);
    const QRectF square((width() - m_size) / 2 + stroke / 2, (height() - m_size) / 2 + stroke / 2,
                        m_size - stroke, m_size - stroke);
    if (m_dark)
    {
        painter.setPen(QPen(QColor(255, 255, 255, 48), stroke));
        painter.drawEllipse(square);
    }
    // The arc turns twice per period while it grows and shrinks.
    const double t = m_animation->currentValue().toDouble();
    // The sweep goes from 60 degrees at t = 0 to 270 at 0.5 and back to 60 at 1.
    const double sweep = 60 + 210 * std::sin(M_PI * t);
    const double start = 60 - 720 * t - 140 * (1 - std::cos(M_PI * t));
    QPen pen(color(), stroke);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // drawArc counts in sixteenths of a degree and counter-clockwise, so the negative span runs
    // clockwise: 270 degrees become -4320.
    painter.drawArc(square, int(start * 16), int(-sweep * 16));
}

} // namespace kadenzo
