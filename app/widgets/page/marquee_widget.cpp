/*
 * Moves a text inside a scroll area without visible bars by animating the horizontal bar's value.
 * The first show starts an endless loop: `waitThen` pauses on the clock and calls `scroll`, which
 * animates to one end and, when finished, calls `waitThen` for the other end. The direction
 * travels along as `toEnd`; the position is kept only in the scroll bar.
 */
#include "widgets/page/marquee_widget.h"

#include "services/clock/clock.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>

namespace kadenzo
{

namespace
{
// The curve runs from (0, 0) to (1, 1); the arguments are its two control points.
QEasingCurve cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}
} // namespace

MarqueeWidget::MarqueeWidget(QWidget* text, QWidget* parent)
    : QWidget(parent), m_area(new QScrollArea(this)), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("marqueeWidget"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidgetResizable(false);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->viewport()->setAutoFillBackground(false);
    m_area->setStyleSheet(QStringLiteral("background: transparent"));
    // The area does not resize its widget, so the text needs its full size before it goes in.
    text->adjustSize();
    m_area->setWidget(text);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_area->horizontalScrollBar()->setValue(value.toInt()); });
}

MarqueeWidget::~MarqueeWidget() = default;

void MarqueeWidget::setClock(Clock* clock)
{
    m_clock = clock;
}

int MarqueeWidget::offset() const
{
    return m_area->horizontalScrollBar()->value();
}

int MarqueeWidget::maximumOffset() const
{
    return m_area->horizontalScrollBar()->maximum();
}

QSize MarqueeWidget::sizeHint() const
{
    return QSize(200, m_area->widget() ? m_area->widget()->sizeHint().height() : 20);
}

void MarqueeWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
    {
        return;
    }
    // Set once and kept: hiding and showing again must not start a second loop beside the running
    // one.
    m_started = true;
    // After the first frame: the initial offset of 50, then the loop.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           // The bar limits the value to its range. A text 500 wide in a view of
                           // 200 starts at 50 of 300; one that fits stays at 0.
                           m_area->horizontalScrollBar()->setValue(50);
                           waitThen(true);
                       });
}

void MarqueeWidget::waitThen(bool toEnd)
{
    QPointer<MarqueeWidget> self(this);
    Clock& clock = clockOrSystem(m_clock);
    // The timer is kept in a member, and the guarded pointer makes a callback that outlives the
    // widget do nothing.
    m_pause = clock.singleShot(std::chrono::milliseconds(kPauseMs),
                               [self, toEnd]
                               {
                                   if (self)
                                   {
                                       self->scroll(toEnd);
                                   }
                               });
}

void MarqueeWidget::scroll(bool toEnd)
{
    const int target = toEnd ? maximumOffset() : 0;
    if (offset() == target)
    {
        // Nothing to move (a text that fits): only the pause.
        waitThen(!toEnd);
        return;
    }
    m_animation->stop();
    // This removes every connection from the animation to this widget, the `valueChanged` one
    // included, so that one is made again below. Without it the `finished` handlers would pile up,
    // and each round would start more pauses, some in the wrong direction.
    m_animation->disconnect(this, nullptr);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_area->horizontalScrollBar()->setValue(value.toInt()); });
    // Starts from the present offset: the first run goes from 50, later ones from the end reached
    // before.
    m_animation->setStartValue(offset());
    m_animation->setEndValue(target);
    m_animation->setDuration(kScrollMs);
    m_animation->setEasingCurve(toEnd ? cubic(0.25, 0.1, 0.25, 1.0) : cubic(0.0, 0.0, 0.58, 1.0));
    connect(m_animation, &QVariantAnimation::finished, this, [this, toEnd] { waitThen(!toEnd); });
    m_animation->start();
}

} // namespace kadenzo
