/*
 * Slides and fades a card into an overlay, keeps it for a set time and plays the same animation
 * backward to remove it. insert() places the entry and starts the entrance and the lifetime timer.
 * The timer or a call to dismiss() starts the exit, at whose end dismissed() is emitted and the
 * virtual finishDismissal() disposes of the entry. Subclasses supply geometryFor(), the resting
 * geometry that place() and applyProgress() both work from.
 */
#include "widgets/feedback/transient_entry.h"

#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/overlay_layer.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <chrono>

namespace kadenzo
{

namespace
{
// The ease-out curve: cubic (0, 0), (0.58, 1).
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

const std::vector<BoxShadow> kShadow{{QColor(0, 0, 0, 40), {0, 15}, 15}};
} // namespace

TransientEntry::TransientEntry(QMargins boxMargins, QWidget* parent)
    : QWidget(parent), m_boxMargins(boxMargins), m_animation(new QVariantAnimation(this)),
      m_opacity(new CanvasOpacityEffect(this))
{
    m_opacity->setOpacity(0);
    // The overlay's mask routes clicks to the card only; the shadow around
    // it still shows.
    m_opacity->setDrawsOverMasks(true);
    setGraphicsEffect(m_opacity);
    m_animation->setDuration(kAnimationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(easeOut());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyProgress(v.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this,
            [this]
            {
                // The finished signal comes at the end of the entrance too, so m_dismissing picks
                // out the exit. dismissed() goes out first, while the entry still exists.
                if (m_dismissing && !m_gone)
                {
                    m_gone = true;
                    emit dismissed();
                    finishDismissal();
                }
            });
}

TransientEntry::~TransientEntry() = default;

bool TransientEntry::insert(QWidget* context, TransientEntry* entry)
{
    Navigator* navigator = qobject_cast<Navigator*>(context);
    if (!navigator)
    {
        navigator = Navigator::of(context);
    }
    if (!navigator)
    {
        // insert() owns the entry from the call on, so a failed insert deletes it and the caller
        // must drop its pointer.
        delete entry;
        return false;
    }
    OverlayLayer* overlay = navigator->overlay();
    overlay->setGeometry(navigator->rect());
    overlay->insert(entry);
    overlay->installEventFilter(entry);
    entry->place();
    entry->applyProgress(0);
    entry->m_animation->start();
    QPointer<TransientEntry> weak(entry);
    entry->m_lifetime = clockOrSystem(appContext().overlayClock)
                            .singleShot(std::chrono::milliseconds(kLifetimeMs),
                                        [weak]
                                        {
                                            if (weak)
                                            {
                                                weak->dismiss();
                                            }
                                        });
    return true;
}

QRect TransientEntry::boxRect() const
{
    return rect().marginsRemoved(m_boxMargins);
}

void TransientEntry::place()
{
    if (!parentWidget())
    {
        return;
    }
    // The order matters: boxRect() depends on the new size, the mask is updated after the hit
    // rectangle is set, and setGeometry() moves the entry to its resting place, so the animation's
    // offset is applied again last.
    setGeometry(geometryFor(parentWidget()->width()));
    setProperty("overlayHitRect", boxRect());
    if (auto* overlay = qobject_cast<OverlayLayer*>(parentWidget()))
    {
        overlay->updateMask();
    }
    applyProgress(m_animation->currentValue().toDouble());
}

void TransientEntry::applyProgress(double value)
{
    if (!parentWidget())
    {
        return;
    }
    const QRect home = geometryFor(parentWidget()->width());
    // The entry starts 0.3 of the box's height above its resting place: for a box of 100 pixels
    // that is 30 at value 0, 15 at 0.5 and none at 1.
    move(home.x(), home.y() - int(std::lround(0.3 * boxRect().height() * (1 - value))));
    m_opacity->setOpacity(value);
}

void TransientEntry::dismiss()
{
    if (m_dismissing || m_gone)
    {
        return;
    }
    m_dismissing = true;
    m_lifetime.reset();
    // Started from a stop, a backward run begins at the end value, so the exit goes from 1 to 0 in
    // the full duration.
    m_animation->stop();
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->start();
}

// Call it after insert(), which sets the timer that this drops.
void TransientEntry::keepUntilDismissed()
{
    m_lifetime.reset();
}

void TransientEntry::finishDismissal()
{
    hide();
    // This runs inside a signal of m_animation, a child of the entry, so the entry is deleted
    // later and not at once.
    deleteLater();
}

bool TransientEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
    {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void TransientEntry::paintCard(QPainter& painter, const QColor& color, double topRadius, double bottomRadius)
{
    const QRectF box(boxRect());
    painter.setRenderHint(QPainter::Antialiasing);
    BoxShadowPainter::paint(painter, box, std::max(topRadius, bottomRadius), kShadow);
    QPainterPath path;
    // The outline runs clockwise from the left edge, which is why the arcs span -90 degrees. With
    // a radius of 0, arcTo() gets an empty rectangle and adds nothing, so the corner stays square.
    path.moveTo(box.left(), box.top() + topRadius);
    path.arcTo(QRectF(box.left(), box.top(), 2 * topRadius, 2 * topRadius), 180, -90);
    path.lineTo(box.right() - topRadius, box.top());
    path.arcTo(QRectF(box.right() - 2 * topRadius, box.top(), 2 * topRadius, 2 * topRadius), 90, -90);
    path.lineTo(box.right(), box.bottom() - bottomRadius);
    path.arcTo(QRectF(box.right() - 2 * bottomRadius, box.bottom() - 2 * bottomRadius, 2 * bottomRadius,
                      2 * bottomRadius),
               0, -90);
    path.lineTo(box.left() + bottomRadius, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * bottomRadius, 2 * bottomRadius, 2 * bottomRadius), 270,
               -90);
    path.closeSubpath();
    painter.fillPath(path, color);
}

} // namespace kadenzo
