/*
 * Lays a band over the list and turns left-button drags on the list's viewport into notifications
 * for a pull-to-refresh state machine. The event filter feeds m_state, and m_state asks for motion
 * through animate(). The running values go back through setPosition() and setScale(), and the ends
 * through animationFinished(), which moves the state on. Band reads the same state when it paints,
 * so a change shows once the band is updated.
 */
#include "widgets/feedback/kadenzo_refresh_indicator.h"

#include "utils/styles/theme.h"
#include "widgets/canvas/box_shadow.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace kadenzo
{

// Draws the disc and spinner over the list's top.
class KadenzoRefreshIndicator::Band : public QWidget
{
public:
    Band(KadenzoRefreshIndicator* owner) : QWidget(owner), m_owner(owner)
    {
        // The band covers the whole list, so clicks and drags must fall through it to the
        // viewport.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    double angle = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const RefreshIndicatorState& state = m_owner->m_state;
        if (!state.mode())
        {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The band grows from the top; the disc sits 40 pixels below its edge.
        const double natural = kDisplacement + 40;
        // Position 1/3 gives factor 0.5, so 40 of the 80 pixels show and the disc spans 0 to 40.
        // From position 2/3 on, the factor is capped at 1 and the disc rests at 40 to 80.
        const double visible = std::min(1.0, state.positionFactor()) * natural;
        painter.setClipRect(QRectF(0, 0, width(), visible));
        // Scale counts the shrinking: 0 is the full disc of 40 pixels, 0.5 one of 20, and 1 leaves
        // nothing to draw.
        const double diameter = 40 * (1 - state.scale());
        if (diameter <= 0)
        {
            return;
        }
        const QPointF centre(width() / 2.0, visible - natural + kDisplacement + 20);
        const QRectF disc(centre - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
        BoxShadowPainter::paint(painter, disc, diameter / 2, {{QColor(0, 0, 0, 50), {0, 1}, 3}},
                                devicePixelRatioF());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(disc);
        QColor color = Theme::schemePrimary;
        color.setAlphaF(float(state.colorOpacity()));
        QPen pen(color, 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF arc =
            disc.adjusted(diameter * 0.25, diameter * 0.25, -diameter * 0.25, -diameter * 0.25);
        // drawArc takes sixteenths of a degree and counts anticlockwise, so the minus signs turn
        // both arcs clockwise. While spinning, the arc spans a fixed 270 degrees; during a pull it
        // grows from twelve o'clock, to 180 degrees at position 2/3 (value 0.5).
        if (state.spinning())
        {
            painter.drawArc(arc, int(-angle * 16), 270 * 16);
        }
        else
        {
            painter.drawArc(arc, 90 * 16, int(-state.value() * 360 * 16));
        }
    }

private:
    KadenzoRefreshIndicator* m_owner;
};

KadenzoRefreshIndicator::KadenzoRefreshIndicator(QAbstractScrollArea* child,
                                                 RefreshIndicatorState::RefreshOperation onRefresh,
                                                 QWidget* parent)
    : QWidget(parent), m_child(child),
      m_state(std::move(onRefresh),
              [this](RefreshIndicatorState::Animation a, double to, int ms) { animate(a, to, ms); }),
      m_band(nullptr), m_position(new QVariantAnimation(this)), m_scale(new QVariantAnimation(this)),
      m_spin(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("kadenzoRefreshIndicator"));
    child->setParent(this);
    m_band = new Band(this);
    child->viewport()->installEventFilter(this);
    connect(&m_state, &RefreshIndicatorState::changed, this,
            [this]
            {
                m_spin->setLoopCount(-1);
                // The modes refresh and done both count as spinning, so the arc keeps turning
                // without a break while the disc shrinks.
                if (m_state.spinning() && m_spin->state() != QAbstractAnimation::Running)
                {
                    m_spin->start();
                }
                else if (!m_state.spinning())
                {
                    m_spin->stop();
                }
                m_band->update();
            });
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    connect(m_spin, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v)
            {
                m_band->angle = v.toDouble();
                m_band->update();
            });
    connect(m_position, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v)
            {
                // setPosition() emits nothing, so the band has to be updated here.
                m_state.setPosition(v.toDouble());
                m_band->update();
            });
    connect(m_position, &QVariantAnimation::finished, this,
            [this] { m_state.animationFinished(RefreshIndicatorState::Animation::position); });
    connect(m_scale, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v)
            {
                m_state.setScale(v.toDouble());
                m_band->update();
            });
    connect(m_scale, &QVariantAnimation::finished, this,
            [this] { m_state.animationFinished(RefreshIndicatorState::Animation::scale); });
}

void KadenzoRefreshIndicator::animate(RefreshIndicatorState::Animation animation, double to, int milliseconds)
{
    QVariantAnimation* target =
        animation == RefreshIndicatorState::Animation::position ? m_position : m_scale;
    // Stopping a run midway emits no finished signal, so the state is not told of an end that was
    // not reached. The new run starts from the value now drawn: a release at position 0.9 glides
    // from 0.9 to 2/3 without a jump.
    target->stop();
    target->setStartValue(animation == RefreshIndicatorState::Animation::position ? m_state.position()
                                                                                  : m_state.scale());
    target->setEndValue(to);
    target->setDuration(milliseconds);
    target->start();
}

void KadenzoRefreshIndicator::resizeEvent(QResizeEvent* event)
{
    m_child->setGeometry(rect());
    m_band->setGeometry(rect());
    m_band->raise();
    m_state.setViewportExtent(m_child->viewport()->height());
    QWidget::resizeEvent(event);
}

bool KadenzoRefreshIndicator::atTop() const
{
    const QScrollBar* bar = m_child->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

bool KadenzoRefreshIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_child->viewport())
    {
        return QWidget::eventFilter(watched, event);
    }
    const auto mode = m_state.mode();
    const bool pulling = mode == RefreshIndicatorMode::drag || mode == RefreshIndicatorMode::armed;
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
        {
            m_pressed = true;
            m_lastY = mouse->position().y();
            // Read again at the press, because a horizontal scroll bar can change the viewport's
            // height without a resize of this widget.
            m_state.setViewportExtent(m_child->viewport()->height());
            m_state.scrollStart(true, atTop());
        }
        break;
    }
    case QEvent::MouseMove:
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A pull begins only at a press, so a drag that reaches the top midway goes on as plain
        // scrolling.
        if (!m_pressed || !pulling)
        {
            break;
        }
        const double dy = mouse->position().y() - m_lastY;
        m_lastY = mouse->position().y();
        if (!atTop() || m_state.dragOffset() + dy < 0)
        {
            // The list scrolls away from its top: the pull ends.
            m_state.scrollUpdate(-dy, true, true);
            break;
        }
        // Downward movement is negative overscroll: 10 pixels down pass -10, which adds 10 to the
        // drag offset. Returning true keeps the move from the list, which would otherwise handle
        // it too.
        m_state.overscroll(-dy);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_pressed)
        {
            m_pressed = false;
            m_state.scrollEnd();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kadenzo
