/*
 * Paints two indicators whose look follows the value of an AnimationController: a searching
 * picture that cycles through its frames, and a note light that flares and fades. Value changes
 * only ask for a repaint, and the paint events derive opacity and clipping from the current value.
 * Status changes drive the sequence: a completed run starts the next frame in the first widget and
 * the hold before the fade in the second. The note light also starts from outside, when the notes
 * model reports a change.
 */
#include "widgets/connection/device_activity_animations.h"

#include "models/state/notes_model.h"
#include "services/clock/animation_controller.h"
#include "services/clock/clock.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/page/styled_label.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
// One segment is the whole curve: Qt starts the spline at (0, 0), and the fixed end point (1, 1)
// closes it.
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1.0, 1.0));
    return curve;
}

const QString kSearchImage = QStringLiteral("assets/images/connection/sensor-search-image.png");
const QString kNoteIdle = QStringLiteral("assets/images/connection/note-component.png");
const QString kNoteHit = QStringLiteral("assets/images/connection/note-component-hit.png");

void drawAsset(QPainter& painter, const QString& asset, const QRectF& box, double dpr)
{
    // An image that fails to load comes back null and is skipped, so the other layers still
    // appear.
    const QImage image = loadAssetImage(asset, dpr);
    if (!image.isNull())
    {
        painter.drawImage(box, image);
    }
}
} // namespace

double easeInCurve(double t)
{
    // Built at the first call and then reused, as this runs in paint events. Input outside 0 to 1
    // is clamped to the ends. The curve starts slowly: 0.5 gives about 0.315.
    static const QEasingCurve curve = bezier({0.42, 0.0}, {1.0, 1.0});
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

double easeOutCurve(double t)
{
    // The mirror image of the ease-in curve, with a fast start: 0.5 gives about 0.685.
    static const QEasingCurve curve = bezier({0.0, 0.0}, {0.58, 1.0});
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// --- NoSensorsAnimationWidget ----------------------------------------------

NoSensorsAnimationWidget::NoSensorsAnimationWidget(bool showsSearchingText, FrameTicker* ticker,
                                                   QWidget* parent)
    : QWidget(parent),
      m_controller(new AnimationController(std::chrono::milliseconds(kFrameMs), ticker, this))
{
    setObjectName(QStringLiteral("NoSensorsAnimationWidget"));
    auto* layout = new QVBoxLayout(this);
    // The top margin reserves the square, which is painted and not a child widget, so the title is
    // laid out below it.
    layout->setContentsMargins(0, kSide, 0, 0);
    layout->setSpacing(0);
    if (showsSearchingText)
    {
        layout->addSpacing(32);
        m_title = new StyledLabel(Theme::TextStyle::titleMedium, this);
        m_title->setObjectName(QStringLiteral("searchingTitle"));
        m_title->setText(AppLocalization::instance().searchingTitle());
        m_title->setColor(Theme::darkText);
        m_title->setAlignment(Qt::AlignHCenter);
        layout->addWidget(m_title, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    connect(m_controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_controller, &AnimationController::statusChanged, this,
            [this](AnimationController::Status status)
            {
                // Only a completed run moves on. Other statuses, such as those that come from the
                // restart in nextFrame(), are ignored.
                if (status == AnimationController::Status::completed)
                {
                    nextFrame();
                }
            });
    m_controller->forward();
}

NoSensorsAnimationWidget::~NoSensorsAnimationWidget() = default;

QString NoSensorsAnimationWidget::frameAsset(int frame)
{
    return QStringLiteral("assets/images/connection/sensor-search-frame-%1.png").arg(frame);
}

QString NoSensorsAnimationWidget::frameAsset() const
{
    return frameAsset(m_frame);
}

double NoSensorsAnimationWidget::frameOpacity() const
{
    return easeOutCurve(m_controller->value());
}

QSize NoSensorsAnimationWidget::sizeHint() const
{
    // Mirrors the constructor's layout: 224 × 224 without a title, otherwise taller by the 32 px
    // gap and the title's height, and wider if the title is.
    const int text = m_title ? 32 + m_title->sizeHint().height() : 0;
    return {std::max(kSide, m_title ? m_title->sizeHint().width() : 0), kSide + text};
}

void NoSensorsAnimationWidget::nextFrame()
{
    // The outgoing frame is noted before the number moves on. The remainder makes the numbers
    // wrap: 1 gives 2, 2 gives 3, 3 gives 1.
    m_previousFrame = m_frame;
    m_frame = m_frame % 3 + 1;
    // The value has to go back to 0 first, since a forward run from the end would have no distance
    // left to cover.
    m_controller->reset();
    m_controller->forward();
    update();
}

void NoSensorsAnimationWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double dpr = devicePixelRatioF();
    const QRectF square((width() - kSide) / 2.0, 0, kSide, kSide);
    // Drawn before the opacity is set, so the sensor picture stays solid while the waves fade over
    // it.
    drawAsset(painter, kSearchImage, square, dpr);
    const double opacity = frameOpacity();
    // The switcher keeps the outgoing frame for its first 300 ms, at the
    // same fade as the incoming one.
    if (m_previousFrame != 0 && m_controller->value() * kFrameMs < kSwitchMs)
    {
        painter.setOpacity(opacity);
        drawAsset(painter, frameAsset(m_previousFrame), square, dpr);
    }
    painter.setOpacity(opacity);
    drawAsset(painter, frameAsset(), square, dpr);
}

// --- NoteAnimationWidget ------------------------------------------------------

NoteAnimationWidget::NoteAnimationWidget(NotesModel* notes, const QString& deviceId, FrameTicker* ticker,
                                         Clock* clock, QWidget* parent)
    : QWidget(parent), m_notes(notes), m_deviceId(deviceId),
      m_controller(new AnimationController(std::chrono::milliseconds(kForwardMs), ticker, this)),
      m_hold(clockOrSystem(clock))
{
    setObjectName(QStringLiteral("NoteAnimationWidget"));
    setFixedSize(kWidth, kHeight);
    // Holds until the first matching note sets a duration of its own.
    m_controller->setReverseDuration(std::chrono::milliseconds(500));
    connect(m_controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_controller, &AnimationController::statusChanged, this, &NoteAnimationWidget::statusChanged);
    if (m_notes)
    {
        connect(m_notes, &StateModel::changed, this, &NoteAnimationWidget::noteArrived);
    }
}

NoteAnimationWidget::~NoteAnimationWidget() = default;

double NoteAnimationWidget::level() const
{
    return m_controller->value();
}

int NoteAnimationWidget::reverseDurationMs() const
{
    return int(m_controller->reverseDuration().count());
}

// Runs at every change of the notes model and looks only at its current note. The velocity sets
// both the level and the fade: 64 gives level 0.5 and 250 ms, the default of 90 about 0.703 and
// 351 ms (whole milliseconds). The clamp to 127 keeps the level just below 1.
void NoteAnimationWidget::noteArrived()
{
    const std::shared_ptr<Note> note = m_notes ? m_notes->currentNote() : nullptr;
    if (!note || note->deviceName != m_deviceId)
    {
        return;
    }
    const int velocity = note->velocity ? std::clamp(int(*note->velocity), 0, 127) : kDefaultVelocity;
    // A new hit holds anew: the wait of the hit before must not cut it short.
    m_hold.clear();
    m_controller->setReverseDuration(std::chrono::milliseconds((500 * velocity) / 128));
    m_controller->animateTo(velocity / 128.0);
    if (!m_controller->isAnimating())
    {
        statusChanged(); // already at that level: no run, but a hold
    }
}

void NoteAnimationWidget::statusChanged()
{
    if (m_controller->status() != AnimationController::Status::completed)
    {
        return;
    }
    // One hit can get here twice, through the signal and through the direct call in noteArrived().
    // Clearing first leaves a single hold pending, counted from the latest call.
    m_hold.clear();
    m_hold.start(kHoldMs,
                 [this]
                 {
                     // A run that began during the hold has changed the status, and the fade must
                     // not break into it.
                     if (m_controller->status() == AnimationController::Status::completed)
                     {
                         // The fade takes the whole reverse duration from any level.
                         m_controller->animateBack(0.0, m_controller->reverseDuration());
                     }
                 });
}

void NoteAnimationWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double dpr = devicePixelRatioF();
    const QRectF box(0, 0, kWidth, kHeight);
    // The idle picture goes first, unclipped and at full opacity; the lit one is laid over it.
    drawAsset(painter, kNoteIdle, box, dpr);
    const double value = m_controller->value();
    if (value <= 0.0)
    {
        return;
    }
    // The level sets how much of the lit picture is uncovered as well as how strong it is. At 0.5
    // the clip is about 63 of the 200 px wide and the opacity about 0.685.
    const double reveal = easeInCurve(value);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double shown = kWidth * reveal;
    // The clip uncovers the picture without squeezing it, from the side where reading starts: 63
    // px begin at x = 0, or at 137 in a right-to-left layout.
    painter.setClipRect(QRectF(rightToLeft ? kWidth - shown : 0.0, 0, shown, kHeight));
    painter.setOpacity(easeOutCurve(value));
    drawAsset(painter, kNoteHit, box, dpr);
}

} // namespace kadenzo
