/*
 * Stacks an optional grade bar above an optional scoring widget and fades the whole overlay out
 * when playback finishes. Play-along changes update the bar's progress, while playback changes
 * start the fade or undo it. The fade animation drives setOpacity(), which installs a graphics
 * effect only below full opacity. The session's play-along and playback models must both exist, as
 * they are used without a check.
 */
#include "widgets/highway/play_along_score_overlay.h"

#include "widgets/highway/scoring_widget.h"

#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/play_along/clock_animation.h"
#include "widgets/play_along/scrubber/top_scrubber_widget.h"

#include <chrono>

namespace kadenzo
{

int PlayAlongScoreOverlay::widthFor(PlayAlongMode mode)
{
    return mode == PlayAlongMode::practice ? kPracticeWidth : kWidth;
}

PlayAlongScoreOverlay::PlayAlongScoreOverlay(const SessionModels& session, Clock& clock,
                                             const ScoringFactory& scoring, QWidget* parent)
    : QWidget(parent), m_session(session),
      m_fade(std::make_unique<ClockAnimation>(clock, std::chrono::milliseconds(kFadeMs)))
{
    setObjectName(QStringLiteral("playAlongScoreOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    const PlayAlongMode mode = m_session.playAlong->mode();
    // The mode is read once here: an overlay built for practice never gets a grade bar, and the
    // other methods test m_gradeBar instead of the mode.
    if (mode != PlayAlongMode::practice)
    {
        m_gradeBar =
            new TopScrubberWidget(gradeProgress(), m_session.playAlong->difficulty().level(), false, this);
        m_gradeBar->setObjectName(QStringLiteral("gradeBar"));
    }
    if (scoring)
    {
        m_scoring = scoring(m_session, this);
    }
    // Opaque at rest: the fade runs from 1 (dismissed) to 0 (completed).
    connect(m_fade.get(), &ClockAnimation::valueChanged, this, [this] { setOpacity(1.0 - m_fade->value()); });
    connect(m_session.playAlong, &StateModel::changed, this, &PlayAlongScoreOverlay::sessionChanged);
    connect(m_session.playback, &StateModel::changed, this, &PlayAlongScoreOverlay::transportChanged);
    // Called once by hand so that an overlay built after playback has finished starts its fade
    // too.
    transportChanged();
    place();
}

PlayAlongScoreOverlay::~PlayAlongScoreOverlay() = default;

void PlayAlongScoreOverlay::setOpacity(double opacity)
{
    m_opacityValue = opacity;
    // The effect only while it is needed: an opaque overlay draws itself.
    if (opacity >= 1.0)
    {
        // Qt deletes the installed effect when it is replaced by null, so the next fade creates a
        // new one.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<CanvasOpacityEffect*>(graphicsEffect());
    if (!effect)
    {
        effect = new CanvasOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void PlayAlongScoreOverlay::setDarkAppearance(bool dark)
{
    if (m_gradeBar)
    {
        m_gradeBar->setDarkAppearance(dark);
    }
    // The factory may return another kind of widget or none; the cast then gives null and the call
    // is skipped. The first call passes false for m_appearanceSet, later ones true.
    if (auto* scoring = qobject_cast<ScoringWidget*>(m_scoring))
    {
        scoring->setDarkAppearance(dark, m_appearanceSet);
    }
    m_appearanceSet = true;
}

double PlayAlongScoreOverlay::gradeProgress() const
{
    const PlayAlongModel* playAlong = m_session.playAlong;
    // Outside tutorials the bar is full at the pass grade: half of kPassGrade gives 0.5, and a
    // higher grade gives more than 1, which is not clamped here.
    return playAlong->mode() == PlayAlongMode::tutorial ? playAlong->getTutorialGrade()
                                                        : playAlong->getGrade() / kPassGrade;
}

void PlayAlongScoreOverlay::sessionChanged()
{
    if (m_gradeBar)
    {
        m_gradeBar->setProgress(gradeProgress());
    }
}

void PlayAlongScoreOverlay::transportChanged()
{
    const bool finished = m_session.playback->isFinished();
    // The model can report changes repeatedly while finished, so a fade that is running or done is
    // not started again.
    if (finished && m_fade->status() != ClockAnimation::Status::forward &&
        m_fade->status() != ClockAnimation::Status::completed)
    {
        m_fade->forward();
    }
    else if (!finished && m_fade->value() > 0.0)
    {
        // Playback is no longer finished, for instance after a restart: the overlay returns to
        // full opacity at once, without fading in.
        m_fade->setValue(0.0);
        setOpacity(1.0);
    }
}

QSize PlayAlongScoreOverlay::sizeHint() const
{
    int height = 0;
    if (m_gradeBar)
    {
        height += m_gradeBar->height();
    }
    if (m_scoring)
    {
        height += m_scoring->sizeHint().height();
    }
    return {widthFor(m_session.playAlong->mode()), height};
}

void PlayAlongScoreOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PlayAlongScoreOverlay::place()
{
    int y = 0;
    if (m_gradeBar)
    {
        // The bar's width leaves out one overhang for each side of the overlay.
        m_gradeBar->setBarWidth(width() - 2 * TopScrubberWidget::kOverhang);
        m_gradeBar->move(0, y);
        y += m_gradeBar->height();
    }
    if (m_scoring)
    {
        // Scoring gets the height left under the bar; with a height of 50 and a bar of 60 that is
        // 0, not -10.
        m_scoring->setGeometry(0, y, width(), std::max(0, height() - y));
    }
}

} // namespace kadenzo
