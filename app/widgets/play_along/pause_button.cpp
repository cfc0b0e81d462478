/*
 * Shows the pause image in a box of animated width and turns a click into calls on the session's
 * models. Changes of the play-along and playback models lead to refresh(), which sets the enabled
 * state and repaints; the image path is worked out anew at each paint, so no copy of the mode can
 * go stale. setShown() restarts the width animation, whose steps reach the widget through
 * applyWidth().
 */
#include "widgets/play_along/pause_button.h"

#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "services/clock/clock.h"
#include "widgets/page/asset_image.h"
#include "widgets/play_along/clock_animation.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kadenzo
{

PauseButton::PauseButton(const SessionModels& session, bool visible, bool big, QWidget* parent, Clock* clock)
    : QWidget(parent), m_session(session), m_shown(visible), m_big(big),
      m_widthAnimation(new ClockAnimation(clockOrSystem(clock), std::chrono::milliseconds(300), this))
{
    setObjectName(QStringLiteral("pauseButton"));
    setCursor(Qt::PointingHandCursor);
    // As high as the image, or less where the bar is lower (performance).
    setMaximumHeight(big ? kBigWidth : kWidth);
    // The height may shrink below the hint, which sizeHint() takes from the maximum just set.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The start width has no value before this, and applyWidth() reads it. With the animation set
    // to its end before it is connected, the button takes its first width at once.
    m_fromWidth = targetWidth();
    m_widthAnimation->setValue(1.0);
    applyWidth();
    connect(m_widthAnimation, &ClockAnimation::valueChanged, this, &PauseButton::applyWidth);
    connect(m_session.playAlong, &StateModel::changed, this, &PauseButton::refresh);
    connect(m_session.playback, &StateModel::changed, this, &PauseButton::refresh);
    refresh();
}

PauseButton::~PauseButton() = default;

// A big button keeps its width even when hidden; only its drawing and its clicks stop then.
int PauseButton::targetWidth() const
{
    return m_big ? kBigWidth : (m_shown ? kWidth : 0);
}

void PauseButton::setShown(bool visible)
{
    if (visible == m_shown)
    {
        return;
    }
    // Starting from the present width lets a change of mind halfway carry on without a jump. The
    // start width and the flag must both be set before the animation goes back to 0, because
    // applyWidth() works from them.
    m_fromWidth = width();
    m_shown = visible;
    m_widthAnimation->setValue(0.0);
    m_widthAnimation->forward();
    update();
}

void PauseButton::applyWidth()
{
    const double t = m_widthAnimation->value();
    // Hidden while 35 wide, the box is at 35 + (0 - 35) * 0.5 = 17.5 halfway through, rounded to
    // 18.
    setFixedWidth(int(std::lround(m_fromWidth + (targetWidth() - m_fromWidth) * t)));
}

QString PauseButton::imagePath() const
{
    // Guided practice has one image, whatever the size and mode; otherwise a big button outside
    // practice gets "pause-button-big-blue.png".
    if (m_session.playAlong->isGuidedPracticeRunning())
    {
        return QStringLiteral("assets/images/learn/pause-button.png");
    }
    return QStringLiteral("assets/images/learn/pause-button") + (m_big ? QStringLiteral("-big") : QString()) +
           (m_session.playAlong->mode() == PlayAlongMode::practice ? QString() : QStringLiteral("-blue")) +
           QStringLiteral(".png");
}

void PauseButton::refresh()
{
    // There may be no guided practice model, and the button is enabled then.
    const GuidedPracticeModel* guided = m_session.playAlong->guidedPracticeModel();
    setEnabled(!(guided && (guided->loopPassed() || guided->advancing())));
    update();
}

void PauseButton::paintEvent(QPaintEvent*)
{
    // The flag drops as soon as hiding starts, so the image goes at once while the box is still
    // closing.
    if (!m_shown)
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
    {
        painter.setOpacity(0.5);
    }
    const QPixmap image = assetPixmap(imagePath(), devicePixelRatioF());
    if (image.isNull())
    {
        return;
    }
    QSizeF logical = QSizeF(image.size()) / image.devicePixelRatio();
    // Scaled down to a lower box; centred, clipped while the box is narrower.
    if (logical.height() > height())
    {
        logical *= height() / logical.height();
    }
    // In a box narrower than the image the left offset turns negative: 70 in a box of 30 starts at
    // -20, losing 20 on each side.
    painter.drawPixmap(QRectF((width() - logical.width()) / 2, (height() - logical.height()) / 2,
                              logical.width(), logical.height()),
                       image, QRectF(image.rect()));
}

void PauseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_shown &&
        isEnabled())
    {
        press();
    }
}

// Needs all three models to be set. The learner's pause is marked and the run cleared before the
// transport and the clock are told of the press.
void PauseButton::press()
{
    PlayAlongModel& session = *m_session.playAlong;
    PlaybackModel& transport = *m_session.playback;
    DurationModel& clock = *m_session.duration;
    if (session.mode() == PlayAlongMode::tutorial || session.isGuidedPracticeRunning())
    {
        session.setUserPause(true);
        // Without a loop the progress goes back to 0.
        clock.updateProgress(clock.loopStart().value_or(0.0));
        session.resetScore();
        session.clearLoopHits();
        // Must be read before pausePressed() below, which acts on that same transport. A countdown
        // counts as running.
        session.setWasRunning(transport.state() == PlaybackType::playing ||
                              transport.state() == PlaybackType::countdown);
    }
    transport.pausePressed();
    clock.pausePressed(&session);
}

} // namespace kadenzo
