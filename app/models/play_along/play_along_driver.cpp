/*
 * Ties a play-along session's models to its view: the song's progress runs as an animated share of
 * its length, and a frame turns that value into the time shown. Changes of the clock and the
 * transport start, stop or move the animation; the ticker's frames advance it, let the judge work
 * and drive the count-in. The half-song offset, kept in m_halfOffset, must change together with
 * the animation's value, because shownTimeFor() takes it back out. The ticker runs only while the
 * animation or the count-in needs it, so code that changes either must call updateTicker()
 * afterwards.
 */
#include "models/play_along/play_along_driver.h"

#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "services/clock/clock.h"
#include "services/clock/frame_ticker.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

constexpr int kHitAnimationMs = 500;
constexpr int kSeekGlideMs = 4000;

} // namespace

// The judge gets the shown time in two forms, the one from the last frame and one worked out at
// the moment of the call, and can stop the animation itself.
PlayAlongDriver::PlayAlongDriver(Context context, QObject* parent)
    : QObject(parent), m_ctx(std::move(context)), m_clock(clockOrSystem(m_ctx.clock)), m_countIn(m_ctx),
      m_judge(m_ctx, m_clock,
              {[this]() { return makeHitAnimation(); }, [this]() { return m_shownTime; },
               [this]() { return shownTimeNow(); }, [this]() { m_animation.stop(now()); }}),
      m_tutorials(m_ctx, m_clock), m_guided(m_ctx, m_clock)
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    DurationModel* duration = m_ctx.session.duration;
    PlaybackModel* playback = m_ctx.session.playback;
    m_animation.setRunLengthMs(int(duration->duration() * 1000.0));
    m_connections.append(connect(m_ctx.ticker, &FrameTicker::frame, this, &PlayAlongDriver::onFrame));
    m_connections.append(
        connect(playAlong, &StateModel::changed, this, [this]() { m_guided.sessionChanged(); }));
    m_connections.append(connect(playback, &StateModel::changed, this, &PlayAlongDriver::transportChanged));
    m_connections.append(connect(duration, &StateModel::changed, this, &PlayAlongDriver::clockChanged));
    if (m_ctx.notes)
    {
        m_connections.append(
            connect(m_ctx.notes, &StateModel::changed, this, [this]() { m_judge.notesChanged(); }));
    }
    // The length may still be 0 here; clockChanged() then builds the bars again once it is known.
    playAlong->createBarTimestamps(duration->duration());
    m_barsHaveDuration = duration->duration() > 0.0;
    // On the clock's first turn, so that steps the screen scheduled before
    // the view come first; then once the view's first frame is drawn, so
    // that its cost does not fall between the count-in's clicks.
    m_firstFrame = m_clock.singleShot(std::chrono::milliseconds(0),
                                      [this]()
                                      {
                                          if (m_ctx.afterFirstFrame)
                                          {
                                              m_ctx.afterFirstFrame([this]() { firstFrameStart(); });
                                          }
                                          else
                                          {
                                              firstFrameStart();
                                          }
                                      });
}

PlayAlongDriver::~PlayAlongDriver()
{
    // QObject drops its connections in its own destructor, after this class's members are gone, so
    // a signal in between would reach destroyed members.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
    {
        disconnect(connection);
    }
    if (m_ctx.ticker)
    {
        m_ctx.ticker->stop();
    }
}

double PlayAlongDriver::now() const
{
    return m_ctx.ticker->nowMs();
}

// The position as a share of the song, 30 s of 120 s being 0.25. A length of 0 gives 0 instead of
// a division by zero.
double PlayAlongDriver::clampedPosition() const
{
    const DurationModel& clock = *m_ctx.session.duration;
    if (clock.duration() == 0.0)
    {
        return 0.0;
    }
    return std::clamp(clock.position() / clock.duration(), 0.0, 1.0);
}

double PlayAlongDriver::shownTimeFor(double value) const
{
    const DurationModel& clock = *m_ctx.session.duration;
    const double songLength = clock.duration();
    const int n = clock.countInBeats().value_or(4);
    const int c = clock.countInBeat().value_or(clock.countInBeats().value_or(4));
    // Count-in beats still to come are subtracted as seconds, but the result is used only while
    // negative: with 100 s, n = 4 and c = 1, a value of 0.02 gives 2 - 3 = -1, while 0.25 gives
    // 25. Without a count-in n equals c and nothing is subtracted.
    const double e = value * songLength - (n - c);
    double x = e < 0.0 ? e : value * songLength;
    if (m_halfOffset && x > 0.0)
    {
        // Takes back the half song added in clockChanged(): 0.48 of 100 s gives 48 - 50 = -2, a
        // time before the song's start.
        x -= songLength / 2.0;
    }
    return x;
}

// Works out the time at this moment without advancing the animation, so it can be ahead of
// m_shownTime.
double PlayAlongDriver::shownTimeNow() const
{
    return shownTimeFor(m_animation.valueAt(now()));
}

void PlayAlongDriver::setAnimationValue(double value)
{
    // Setting the value is a step of the animation: the clock frame runs.
    m_animation.setValue(value);
    clockFrame();
    updateTicker();
}

void PlayAlongDriver::updateTicker()
{
    if (m_animation.isAnimating() || m_countIn.isCountingIn())
    {
        m_ctx.ticker->start();
    }
    else
    {
        m_ctx.ticker->stop();
    }
}

std::shared_ptr<QVariantAnimation> PlayAlongDriver::makeHitAnimation()
{
    if (!m_ctx.viewShown())
    {
        return nullptr;
    }
    auto animation = std::make_shared<QVariantAnimation>();
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kHitAnimationMs);
    // While the song stands still the frames do not come: each step of the
    // effect redraws.
    connect(animation.get(), &QVariantAnimation::valueChanged, this,
            [this]()
            {
                if (!m_ctx.session.playback->isPlaying() && !m_animation.isAtStart())
                {
                    m_ctx.refreshView();
                }
            });
    return animation;
}

void PlayAlongDriver::firstFrameStart()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    // Only practice opens with the practice tutorial; a stale preference
    // must not hold up another mode.
    const bool tutorialFirst = playAlong->isPracticeMode() && m_tutorials.practiceTutorialDue();
    if (tutorialFirst)
    {
        return; // the screen starts the song after the practice tutorial
    }
    m_ctx.session.playback->playPressed(playAlong, m_ctx.session.duration->position());
    if (m_ctx.sheetMusic)
    {
        // Remembered so that clockChanged() can repeat the calculation once the bars have their
        // times.
        m_sheetMusicRan = true;
        playAlong->calculateSheetMusic();
    }
}

void PlayAlongDriver::onFrame()
{
    const double t = now();
    // The song moves before the count-in's beat, and either step may end what needs the frames, so
    // the ticker is settled last.
    if (m_animation.isAnimating())
    {
        m_animation.tick(t);
        clockFrame();
    }
    if (m_countIn.isCountingIn())
    {
        countInBeat();
    }
    updateTicker();
}

void PlayAlongDriver::clockFrame()
{
    if (m_inClockFrame)
    {
        return; // a step below set the value again; this frame goes on
    }
    // At the start value nothing is judged or redrawn, and the shown time stays as it was.
    if (m_animation.isAtStart())
    {
        return;
    }
    m_inClockFrame = true;
    // The judge runs before m_shownTime moves on, so it still reads the time of the frame before.
    // It can also stop the animation, so the value is read after it.
    m_judge.frame();
    m_shownTime = shownTimeFor(m_animation.value());
    m_inClockFrame = false;
    m_ctx.refreshView();
}

void PlayAlongDriver::countInBeat()
{
    // No beat is counted while the view is not shown, so the count-in waits for it.
    if (!m_ctx.viewShown())
    {
        return;
    }
    // The other results need nothing here: at the end of the count beat() has started the song and
    // restored the metronome itself.
    if (m_countIn.beat(now()) == PlayAlongCountIn::Beat::paused)
    {
        m_halfOffset = false;
        setAnimationValue(clampedPosition());
        m_countIn.restoreMetronome();
    }
}

void PlayAlongDriver::clockChanged()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    DurationModel* clock = m_ctx.session.duration;
    PlaybackModel* playback = m_ctx.session.playback;
    const double songLength = clock->duration();
    // The song's length arrives with the first position report after the
    // library decoded the tracks: only then do the bars have their times.
    if (!m_barsHaveDuration && songLength > 0.0)
    {
        m_barsHaveDuration = true;
        playAlong->createBarTimestamps(songLength);
        if (m_sheetMusicRan)
        {
            playAlong->calculateSheetMusic();
        }
    }
    const bool tut = playAlong->mode() == PlayAlongMode::tutorial;
    // Runs on each clock change while the grade is high enough, so songEnd() can be called more
    // than once.
    if (tut && playAlong->getTutorialGrade() >= 1.25)
    {
        m_tutorials.songEnd();
    }
    const double position = clock->position();
    if (playback->state() == PlaybackType::paused)
    {
        // In a tutorial or guided practice the paused song jumps to its place; elsewhere it glides
        // there.
        if (tut || playAlong->isGuidedPracticeRunning())
        {
            setAnimationValue(clock->getCurrentCountdownProgress(playAlong->getUserSelectedBpm(position),
                                                                 playAlong->getCurrentSongBpm(position)));
        }
        else if (!m_animation.isAnimating() || clock->isSeeking())
        {
            // The flag and the half it stands for go together, so the shown time does not jump:
            // outside a count-in, 0.52 with the flag and 0.02 without it are both 2 s of 100 s.
            if (m_halfOffset)
            {
                m_halfOffset = false;
                setAnimationValue(m_animation.value() - 0.5);
            }
            if (m_animation.isAnimating())
            {
                // A glide under way is halted where it is, so the new one starts from there.
                m_animation.stop(now());
                m_shownTime = shownTimeFor(m_animation.value());
                m_ctx.refreshView();
            }
            m_seekAnimating = true;
            m_animation.setRunLengthMs(kSeekGlideMs);
            m_animation.animateTo(clampedPosition(), SongLengthAnimation::Curve::easeInOutExpo, now());
            // Already at the target, nothing animates and no frame will come, so this one is run
            // by hand.
            if (!m_animation.isAnimating())
            {
                m_seekAnimating = false;
                clockFrame();
            }
        }
        updateTicker();
        return;
    }
    if (!clock->countInBeat() && position == 0.0)
    {
        return;
    }
    const double songTempo0 = playAlong->getCurrentSongBpm(0.0);
    const double userTempo0 = playAlong->getUserSelectedBpm(0.0);
    // Stretches the song by the tempo ratio at its start: 200 s written at 100 bpm and played at
    // 50 take 400000 ms. It also replaces the glide's run length set during a pause.
    m_animation.setRunLengthMs(int(std::trunc(songLength * 1000.0 * songTempo0 / userTempo0)));
    const int n = clock->countInBeats().value_or(4);
    const int c = clock->countInBeat().value_or(clock->countInBeats().value_or(4));
    const double f = clock->countInDenominator() == 8 ? 1.5 : 1.0;
    const double v = playAlong->getCurrentSongBpm(position);
    // The count-in beats left are turned into seconds at the song's tempo and lie before the
    // position: at 0 with n = 4, c = 1 and 120 bpm that is 0 - 3 * 60 / 120 = -1.5.
    const double expected = position - (n - c) * f * 60.0 / v;
    // When the shown time already agrees, the running animation is left alone.
    if (m_shownTime != expected)
    {
        double p = clock->getCurrentCountdownProgress(playAlong->getUserSelectedBpm(position), v);
        // Applies to the first n seconds and the run-up before them: with n = 4 and 100 s, a p
        // below 0.04 is moved up by half, so -0.02 becomes 0.48 and the animation's value stays
        // above zero.
        if (songLength > 0.0 && p < n / songLength)
        {
            m_halfOffset = true;
            p += 0.5;
        }
        else
        {
            m_halfOffset = false;
        }
        m_animation.forward(p, now());
        clockFrame();
        updateTicker();
    }
}

void PlayAlongDriver::transportChanged()
{
    PlaybackModel* playback = m_ctx.session.playback;
    const PlaybackType state = playback->state();
    if (state == PlaybackType::paused)
    {
        m_countIn.stop();
        m_halfOffset = false;
        setAnimationValue(clampedPosition());
    }
    // Without the second test a further notification during the countdown would start the count
    // over.
    if (state == PlaybackType::countdown && !m_countIn.isCountingIn())
    {
        m_countIn.start();
        updateTicker();
    }
    else if (playback->isFinished())
    {
        // One summary per finished run, not one per later notification.
        if (!m_summaryBuilt)
        {
            m_summaryBuilt = true;
            m_ctx.session.playAlong->calculateSummary();
        }
    }
    if (!playback->isFinished())
    {
        // A run that is no longer finished clears the way for the next summary.
        m_summaryBuilt = false;
    }
    if (state == PlaybackType::paused && m_ctx.session.playAlong->isPracticeMode())
    {
        // Comes after the count-in was stopped and the animation put back above, so the tutorial
        // begins with the song standing at its paused place.
        m_tutorials.practiceTutorial();
    }
    updateTicker();
}

} // namespace kadenzo
