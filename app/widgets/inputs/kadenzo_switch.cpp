/*
 * Draws the switch and turns mouse and Space input into a request for the opposite value. The
 * value and the drawn position are kept apart: setValue() changes m_value at once and lets the
 * animation carry m_position to 0 or 1, and painting reads only m_position. Input never changes
 * either of them. It goes through toggle(), which only calls the callback, so the thumb stays put
 * until the owner answers with setValue().
 */
#include "widgets/inputs/kadenzo_switch.h"

#include "utils/styles/theme.h"
#include "widgets/canvas/box_shadow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace kadenzo
{

KadenzoSwitch::KadenzoSwitch(bool value, std::function<void(bool)> onChanged, QColor activeColor,
                             QWidget* parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged)),
      m_activeColor(std::move(activeColor)), m_position(value ? 1 : 0),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("kadenzoSwitch"));
    setFixedSize(sizeHint());
    // Focus comes by Tab only, so a click does not bring up the focus ring.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v)
            {
                m_position = v.toDouble();
                update();
            });
}

void KadenzoSwitch::setValue(bool value)
{
    // Setting the same value again leaves a running slide alone instead of restarting it.
    if (value == m_value)
    {
        return;
    }
    m_value = value;
    m_animation->stop();
    // The slide starts where the thumb is drawn now, so a change midway does not jump: turned off
    // at 0.3, it runs from 0.3 to 0.
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(value ? 1.0 : 0.0);
    m_animation->start();
}

void KadenzoSwitch::setActiveColor(const QColor& color)
{
    m_activeColor = color;
    update();
}

void KadenzoSwitch::setOnChanged(std::function<void(bool)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void KadenzoSwitch::toggle()
{
    if (m_onChanged)
    {
        // The callback may replace m_onChanged through setOnChanged(); the copy keeps the running
        // function alive until it returns.
        const std::function<void(bool)> report = m_onChanged;
        report(!m_value);
    }
}

void KadenzoSwitch::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler would ignore the press and pass it to the parent.
    event->accept();
}

void KadenzoSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        toggle();
    }
}

void KadenzoSwitch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
    {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KadenzoSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, 4, width() - 2, height() - 8);
    const QColor off = Theme::divider;
    auto mix = [](const QColor& a, const QColor& b, double t)
    {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                float(a.blueF() + (b.blueF() - a.blueF()) * t));
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(off, m_activeColor, m_position));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (hasFocus())
    {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0x7F, 0xD5, 120), 2));
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), track.height() / 2 + 1, track.height() / 2 + 1);
        painter.setPen(Qt::NoPen);
    }
    const double diameter = track.height() - 4;
    // At 52 x 32 the track is 50 x 24 from x 1 and the thumb is 20 wide, so x runs from 3 (off) to
    // 29 (on).
    const double x = track.left() + 2 + (track.width() - 4 - diameter) * m_position;
    const QRectF thumb(x, track.top() + 2, diameter, diameter);
    BoxShadowPainter::paint(painter, thumb, diameter / 2, {{QColor(0, 0, 0, 60), {0, 1}, 2}},
                            devicePixelRatioF());
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb);
}

} // namespace kadenzo
