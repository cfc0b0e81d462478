/*
 * Drives a play-along session from a frame ticker and the notifications of the session's models.
 * Frames advance m_animation, and clockFrame() judges due notes before turning its value into
 * m_shownTime, the song time on screen. clockChanged() aims the animation at reported positions,
 * transportChanged() and the count-in handle pause and countdown, and notesChanged() judges what
 * the learner plays. A change made here can notify these handlers again, so flags such as
 * m_inClockFrame and m_countingIn keep steps from running twice.
 */
#include "screens/play_along/play_along_driver.h"

#include "models/classes/drum_notes.h"
#include "models/classes/note.h"
#include "models/enums/volume_type.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "utils/frame_ticker.h"

#include <QDebug>
#include <QFuture>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

const QString kShowPracticeTutorial = QStringLiteral("show_practice_tutorial");
constexpr int kHitAnimationMs = 500;
constexpr int kSeekGlideMs = 4000;
constexpr std::chrono::milliseconds kHitNowDelay{500};
constexpr std::chrono::milliseconds kCongratsShown{8000};

} // namespace

// The ticker and the session's play-along, duration and playback models are used without a check
// and have to be set; a missing clock falls back to the system's, and a missing notes model only
// means that no played notes arrive.
PlayAlongDriver::PlayAlongDriver(Context context, QObject* parent)
    : QObject(parent), m_ctx(std::move(context)), m_clock(m_ctx.clock ? *m_ctx.clock : systemClock())
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    DurationModel* duration = m_ctx.session.duration;
    PlaybackModel* playback = m_ctx.session.playback;
    m_animation.setRunLengthMs(int(duration->duration() * 1000.0));
    m_connections.append(connect(m_ctx.ticker, &FrameTicker::frame, this, &PlayAlongDriver::onFrame));
    m_connections.append(connect(playAlong, &StateModel::changed, this, &PlayAlongDriver::sessionChanged));
    m_connections.append(connect(playback, &StateModel::changed, this, &PlayAlongDriver::transportChanged));
    m_connections.append(connect(duration, &StateModel::changed, this, &PlayAlongDriver::clockChanged));
    if (m_ctx.notes)
    {
        m_connections.append(
            connect(m_ctx.notes, &StateModel::changed, this, &PlayAlongDriver::notesChanged));
    }
    // The length may still be 0 here. m_barsHaveDuration records that, and clockChanged() lays the
    // bars out again once a real length is known.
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
    // The base class would drop these connections only after this class's members are destroyed;
    // cutting them here keeps a late notification from reaching a half-destroyed driver.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
    {
        disconnect(connection);
    }
    if (m_ctx.ticker)
    {
        m_ctx.ticker->stop();
    }
}

bool PlayAlongDriver::shown() const
{
    // Without an isShown callback the screen counts as shown.
    return !m_ctx.isShown || m_ctx.isShown();
}

void PlayAlongDriver::refresh()
{
    if (m_ctx.refresh)
    {
        m_ctx.refresh();
    }
}

double PlayAlongDriver::now() const
{
    return m_ctx.ticker->nowMs();
}

bool PlayAlongDriver::waitMode() const
{
    const GuidedPracticeModel* guided = m_ctx.session.playAlong->guidedPracticeModel();
    return guided && guided->waitMode();
}

// A timing tolerance in seconds that narrows as the learner's tempo rises, but more slowly than
// the tempo: 60 bpm gives 60 / 60 / 16 = 0.0625, and 180 bpm, three times as fast, gives 60 / 120
// / 16 = 0.03125.
double PlayAlongDriver::tempoWindow(double songTime) const
{
    const double u = m_ctx.session.playAlong->getUserSelectedBpm(songTime);
    return 60.0 / ((u - 60.0) / 120.0 * 60.0 + 60.0) / 16.0;
}

double PlayAlongDriver::clampedPosition() const
{
    const DurationModel& clock = *m_ctx.session.duration;
    // Until the length is known there is no fraction to give, and the division below would be by
    // zero.
    if (clock.duration() == 0.0)
    {
        return 0.0;
    }
    return std::clamp(clock.position() / clock.duration(), 0.0, 1.0);
}

// Turns an animation value into the song time to show. Count-in beats still to come are taken off,
// and a negative result is shown as time before the song: with a length of 200, value 0.005 and
// beat 1 of 4, 1 - 3 gives -2. Otherwise the plain value * length counts. Outside a count-in n
// equals c, so nothing is taken off.
double PlayAlongDriver::shownTimeFor(double value) const
{
    const DurationModel& clock = *m_ctx.session.duration;
    const double songLength = clock.duration();
    const int n = clock.countInBeats().value_or(4);
    const int c = clock.countInBeat().value_or(clock.countInBeats().value_or(4));
    const double e = value * songLength - (n - c);
    double x = e < 0.0 ? e : value * songLength;
    // Undoes the shift that clockChanged() adds near the start: 0.51 of 200 is 102, less half the
    // song is 2.
    if (m_halfOffset && x > 0.0)
    {
        x -= songLength / 2.0;
    }
    return x;
}

// Reads the animation at this very moment, for a note that arrives between two frames; m_shownTime
// is the time of the last frame.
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

// Frames are needed only while the song's animation runs or a count-in is under way. Whatever
// starts or ends either of them has to call this afterwards, or the frames stop too early or go on
// for nothing.
void PlayAlongDriver::updateTicker()
{
    if (m_animation.isAnimating() || m_countingIn)
    {
        m_ctx.ticker->start();
    }
    else
    {
        m_ctx.ticker->stop();
    }
}

// Returns an effect that has not been started, so the caller can hand it to the model first. While
// the screen is hidden the result is null, and the callers then skip the note altogether, its
// judging or recording included.
std::shared_ptr<QVariantAnimation> PlayAlongDriver::makeHitAnimation()
{
    if (!shown())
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
                    refresh();
                }
            });
    return animation;
}

void PlayAlongDriver::firstFrameStart()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    // Only practice opens with the practice tutorial; a stale preference
    // must not hold up another mode.
    const bool tutorialFirst = playAlong->isPracticeMode() && m_ctx.preferences &&
                               m_ctx.preferences->getBool(kShowPracticeTutorial).value_or(false);
    if (tutorialFirst)
    {
        return; // the screen starts the song after the practice tutorial
    }
    m_ctx.session.playback->playPressed(playAlong, m_ctx.session.duration->position());
    if (m_ctx.sheetMusic)
    {
        // Remembered because the bars may not have their times yet; clockChanged() then repeats
        // the calculation.
        m_sheetMusicRan = true;
        playAlong->calculateSheetMusic();
    }
}

void PlayAlongDriver::onFrame()
{
    const double t = now();
    if (m_animation.isAnimating())
    {
        m_animation.tick(t);
        clockFrame();
    }
    if (m_countingIn)
    {
        countInBeat();
    }
    // Comes last, as either step above may have ended the very thing that needed frames.
    updateTicker();
}

// One step of the song's clock: reports tempo changes, judges the notes that are due, pauses the
// song where the mode waits for the learner, then renews m_shownTime and redraws.
void PlayAlongDriver::clockFrame()
{
    if (m_inClockFrame)
    {
        return; // a step below set the value again; this frame goes on
    }
    if (m_animation.isAtStart())
    {
        return;
    }
    // Nothing may return between here and the line that clears the flag, or each later frame would
    // stop at the guard above.
    m_inClockFrame = true;
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    DurationModel* clock = m_ctx.session.duration;
    PlaybackModel* playback = m_ctx.session.playback;
    const bool wait = waitMode();
    const bool tut = playAlong->mode() == PlayAlongMode::tutorial;
    const bool hard = playAlong->difficulty().level() == ChapterLevel::challenging;
    if (clock->position() > 1.0)
    {
        playAlong->checkTempoChange(playAlong->getCurrentSongBpm(clock->position()));
    }
    if (playback->isPlaying())
    {
        if (playAlong->showPerfectHits())
        {
            // m_shownTime is still the previous frame's time while notes are judged; it is renewed
            // at the end of this method.
            for (const Midi& note : playAlong->adminPlayPerfectNotes(m_shownTime))
            {
                std::shared_ptr<QVariantAnimation> animation = makeHitAnimation();
                if (!animation)
                {
                    continue;
                }
                playAlong->addPerfectHit(note, animation);
                animation->start();
                if (m_ctx.notes)
                {
                    m_ctx.notes->handleNoteOn(QString(), 0, int(note.note), 100.0, note.timestamp);
                }
            }
        }
        else
        {
            QList<Midi> missed = playAlong->checkIfNoteMissed(true, m_shownTime);
            // Where the song can stop for the learner, a late note is not recorded as missed, and
            // an empty first result is followed by a second query with the flag off. In the other
            // modes each missed note is recorded with its own effect.
            if ((tut && !hard) || wait)
            {
                if (missed.isEmpty())
                {
                    missed = playAlong->checkIfNoteMissed(false, m_shownTime);
                }
            }
            else
            {
                for (const Midi& note : std::as_const(missed))
                {
                    std::shared_ptr<QVariantAnimation> animation = makeHitAnimation();
                    if (animation)
                    {
                        playAlong->addMissedNote(note, animation, m_shownTime);
                        animation->start();
                    }
                }
            }
            // Wait mode stops only for notes inside the loop, its start included and its end not,
            // that lie within three tolerance windows of the clock. At 60 bpm that is 3 * 0.0625 =
            // 0.1875 s either way. Without a loop nothing is kept, so the song does not stop.
            if (wait)
            {
                const std::optional<double> loopStart = clock->loopStart();
                const std::optional<double> loopLength = clock->loopLength();
                const double position = clock->position();
                const double window = 3.0 * tempoWindow(position);
                QList<Midi> kept;
                for (const Midi& note : std::as_const(missed))
                {
                    const double t = note.timestamp;
                    if (loopStart && loopLength && *loopStart <= t && t < *loopStart + *loopLength &&
                        std::fabs(t - position) <= window)
                    {
                        kept.append(note);
                    }
                }
                missed = kept;
            }
            if (!missed.isEmpty())
            {
                const Midi first = missed.constFirst();
                if (wait)
                {
                    // The pause can lead through transportChanged() back to clockFrame(), where
                    // m_inClockFrame ends the second pass. The clock is then put exactly on the
                    // awaited note, so that it stands there and not at the slightly later frame.
                    playback->pausePressed();
                    clock->updateProgress(first.timestamp);
                    m_animation.stop(now());
                }
                else if (tut && hard)
                {
                    // The challenging tutorial runs on past missed notes. As long as the counter
                    // is 0, a missed note puts the clock on the shown time and starts playback
                    // from there.
                    if (playAlong->tutorialHitCounter() == 0)
                    {
                        clock->updateProgress(m_shownTime);
                        playback->startPlaying();
                        if (m_ctx.sender)
                        {
                            m_ctx.sender->playSong();
                        }
                    }
                    int answered = 0;
                    for (const NoteHit& hit : playAlong->validNoteHits())
                    {
                        answered += hit.timingAccuracy != TimingAccuracy::misplayed ? 1 : 0;
                    }
                    // The counter is recounted from the hits, leaving out misplayed ones: three
                    // hits with one misplayed give 2.
                    playAlong->setTutorialHitCounter(answered);
                }
                else if (tut)
                {
                    // Cleared before the timer starts. A matching note within the next 500 ms sets
                    // it again in notesChanged(), and the hint then stays away.
                    m_hitNowSuppressed = false;
                    playback->pausePressed();
                    clock->updateProgress(first.timestamp);
                    m_animation.stop(now());
                    playAlong->addStop();
                    m_hitNowTimer =
                        m_clock.singleShot(kHitNowDelay,
                                           [this]()
                                           {
                                               if (!m_hitNowSuppressed && shown())
                                               {
                                                   m_ctx.session.playAlong->showTutorialBubble(
                                                       *m_ctx.session.duration, TutorialBubbleType::hitNow);
                                               }
                                           });
                }
            }
        }
    }
    // Computed after the judging, which may have stopped or moved the animation.
    m_shownTime = shownTimeFor(m_animation.value());
    m_inClockFrame = false;
    refresh();
}

// Follows the duration model. It first completes what had to wait for the song's length and checks
// for the tutorial's end; then it either moves the resting playhead, when paused, or sets the
// running animation to the reported position.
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
    // tutorialSongEnd() sets m_tutorialEnded at once and nothing here clears it, so further
    // reports at the same grade do not start a second ending.
    if (tut && playAlong->getTutorialGrade() >= 1.25 && !m_tutorialEnded)
    {
        tutorialSongEnd();
    }
    const double position = clock->position();
    if (playback->state() == PlaybackType::paused)
    {
        if (tut || playAlong->isGuidedPracticeRunning())
        {
            // In the tutorial and in guided practice the playhead jumps to the reported place; the
            // branch below glides there instead.
            setAnimationValue(clock->getCurrentCountdownProgress(playAlong->getUserSelectedBpm(position),
                                                                 playAlong->getCurrentSongBpm(position)));
        }
        else if (!m_animation.isAnimating() || clock->isSeeking())
        {
            if (m_halfOffset)
            {
                // Leaves the shifted range before the glide without moving the picture: in a song
                // of 200 s, 0.51 was shown as 102 - 100 = 2 s, and 0.01 without the shift is 2 s
                // again. The flag has to fall first, because setting the value runs clockFrame(),
                // which reads it.
                m_halfOffset = false;
                setAnimationValue(m_animation.value() - 0.5);
            }
            if (m_animation.isAnimating())
            {
                // A glide still under way is halted where it is, so the next one sets out from the
                // place now shown.
                m_animation.stop(now());
                m_shownTime = shownTimeFor(m_animation.value());
                refresh();
            }
            m_seekAnimating = true;
            // The glide borrows the animation's run length; the playing branch below sets the
            // song's own again before it moves the animation forward.
            m_animation.setRunLengthMs(kSeekGlideMs);
            m_animation.animateTo(clampedPosition(), SongLengthAnimation::Curve::easeInOutExpo, now());
            // When the playhead is already at its target no frames will come, so the one clock
            // frame that redraws is run by hand.
            if (!m_animation.isAnimating())
            {
                m_seekAnimating = false;
                clockFrame();
            }
        }
        updateTicker();
        return;
    }
    // A position of 0 outside a count-in means there is no progress to follow yet.
    if (!clock->countInBeat() && position == 0.0)
    {
        return;
    }
    const double songTempo0 = playAlong->getCurrentSongBpm(0.0);
    const double userTempo0 = playAlong->getUserSelectedBpm(0.0);
    // The song's length stretched to the learner's tempo: 120 s written at 100 bpm and played at
    // 50 take 120000 * 100 / 50 = 240000 ms.
    m_animation.setRunLengthMs(int(std::trunc(songLength * 1000.0 * songTempo0 / userTempo0)));
    const int n = clock->countInBeats().value_or(4);
    const int c = clock->countInBeat().value_or(clock->countInBeats().value_or(4));
    // With eighths in the denominator a counted beat lasts one and a half beats of the tempo: 0.75
    // s at 120 bpm instead of 0.5 s.
    const double f = clock->countInDenominator() == 8 ? 1.5 : 1.0;
    const double v = playAlong->getCurrentSongBpm(position);
    // The reported position less the count-in beats still to come: at position 0, beat 1 of 4 and
    // 120 bpm this is -3 * 0.5 = -1.5 s. Outside a count-in it is the position itself.
    const double expected = position - (n - c) * f * 60.0 / v;
    // When the screen already shows this time, the running animation is left alone; any
    // difference, however small, sets it off again from the reported place.
    if (m_shownTime != expected)
    {
        double p = clock->getCurrentCountdownProgress(playAlong->getUserSelectedBpm(position), v);
        // Near the start the value is moved up by half the range, and shownTimeFor() takes the
        // half off again. With 4 beats and 200 s this applies below 4 / 200 = 0.02, so 0.01 runs
        // as 0.51. Flag and value must change together, or the shown time jumps by half the song.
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
        m_countingIn = false;
        m_beats.reset();
        m_ctx.session.duration->updateCountdown(std::nullopt, std::nullopt, std::nullopt);
        // Cleared before the value is set, since clampedPosition() is a plain fraction of the song
        // and must not lose half a length in shownTimeFor().
        m_halfOffset = false;
        setAnimationValue(clampedPosition());
    }
    // Further notifications during the same countdown find m_countingIn set and do not start the
    // beats over.
    if (state == PlaybackType::countdown && !m_countingIn)
    {
        startCountIn();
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
        // Once the state is no longer finished, the next finished run may build its own summary.
        m_summaryBuilt = false;
    }
    if (state == PlaybackType::paused && m_ctx.session.playAlong->isPracticeMode())
    {
        practiceTutorial();
    }
    updateTicker();
}

// Prepares the beats and their interval and lets the frames run; the beats themselves are sounded
// by countInBeat(). The metronome's mute state is noted first, because the metronome is unmuted
// here for the count-in and muted again at its end.
void PlayAlongDriver::startCountIn()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    DurationModel* clock = m_ctx.session.duration;
    if (m_ctx.volume)
    {
        m_metronomeWasMuted = m_ctx.volume->isMuted(VolumeType::metronome);
    }
    // With no beat before it, the first beat sounds on the next frame instead of one interval
    // later.
    m_beatIndex = -1;
    m_lastBeatMs.reset();
    const QList<TimeSignature>& signatures = playAlong->timeSignatures();
    std::optional<TimeSignature> signature;
    if (!signatures.isEmpty())
    {
        signature = signatures.constFirst();
        // With sheet music on, the signature in force at the clock's position counts; otherwise it
        // is the song's first. The last match wins, so this relies on the list being in order of
        // time. The extra 0.001 s lets a signature that begins exactly at the position count
        // despite rounding.
        if (m_ctx.course && m_ctx.course->sheetMusicEnabled())
        {
            const double at = clock->position() + 0.001;
            for (const TimeSignature& s : signatures)
            {
                if (s.time <= at)
                {
                    signature = s;
                }
            }
        }
    }
    const int a = signature ? int(signature->numerator) : 4;
    const int b = signature ? int(signature->denominator) : 4;
    m_countInDenominator = b;
    const double f = b == 8 ? 1.5 : 1.0;
    // The number of counted beats in a bar: 4/4 gives 4 / 1 / 1 = 4, 6/8 gives 6 / 2 / 1.5 = 2,
    // and 7/8 gives 2.33, cut to 2.
    const int n = int(std::trunc(double(a) / (double(b) / 4.0) / f));
    QList<int> beats;
    for (int i = 1; i <= n; ++i)
    {
        beats.append(i);
    }
    m_beats = beats;
    // Milliseconds between beats at the learner's tempo: 100 bpm gives 600, or 900 with eighths in
    // the denominator.
    m_beatInterval = int(std::trunc(1000.0 / playAlong->getUserSelectedBpm(clock->position()) * 60.0 * f));
    if (m_ctx.volume)
    {
        m_ctx.volume->muteVolume(VolumeType::metronome, false);
    }
    m_countingIn = true;
    // Beat 0 of n says that the whole count-in is still ahead, so clockChanged() expects a time n
    // beats before the position.
    clock->updateCountdown(0, n, b);
    updateTicker();
}

void PlayAlongDriver::stopCountIn()
{
    m_countingIn = false;
    m_beats.reset();
    // With the three values gone, shownTimeFor() and clockChanged() see no beats left and take
    // nothing off the time.
    m_ctx.session.duration->updateCountdown(std::nullopt, std::nullopt, std::nullopt);
}

// Called on each frame of a count-in, and acts only when a beat is due. After the last beat one
// more interval passes before the song starts: with four beats, indexes 0 to 3 sound and index 4
// starts playback.
void PlayAlongDriver::countInBeat()
{
    // While the screen is hidden the count-in stands still and goes on once it is shown again.
    if (!shown() || !m_beats)
    {
        return;
    }
    const double t = now();
    // Elapsed time is cut to whole milliseconds: with an interval of 600, a frame at 599.9 still
    // waits. The next interval counts from the frame that sounded the beat.
    if (m_lastBeatMs && std::floor(t - *m_lastBeatMs) < m_beatInterval)
    {
        return;
    }
    m_lastBeatMs = t;
    ++m_beatIndex;
    PlaybackModel* playback = m_ctx.session.playback;
    if (playback->state() == PlaybackType::paused)
    {
        stopCountIn();
        m_halfOffset = false;
        setAnimationValue(clampedPosition());
        if (m_metronomeWasMuted && m_ctx.volume)
        {
            m_ctx.volume->muteVolume(VolumeType::metronome, true);
        }
        return;
    }
    if (m_beatIndex > int(m_beats->size()) - 1)
    {
        // The count is cleared before playback starts, so that a notification from startPlaying()
        // finds no beats left to take off.
        stopCountIn();
        playback->startPlaying();
        if (m_metronomeWasMuted && m_ctx.volume)
        {
            m_ctx.volume->muteVolume(VolumeType::metronome, true);
        }
        return;
    }
    const GuidedPracticeModel* guided = m_ctx.session.playAlong->guidedPracticeModel();
    // Guided practice without loops counts in silently: the beat index still moves on and the song
    // still starts, but no note sounds and no beat is published.
    if (guided && guided->loops().isEmpty())
    {
        return;
    }
    const int beat = m_beats->at(m_beatIndex);
    if (m_ctx.sender)
    {
        // The first beat gets a note of its own, which sets the start of the bar apart from the
        // others.
        m_ctx.sender->playNote(beat == 1 ? 76 : 75);
    }
    m_ctx.session.duration->updateCountdown(m_beatIndex, int(m_beats->size()), m_countInDenominator);
}

void PlayAlongDriver::resumeWithoutCountIn()
{
    // The clock takes the shown time before playback starts, so the song goes on from what is on
    // screen.
    m_ctx.session.duration->updateProgress(m_shownTime);
    m_ctx.session.playback->startPlaying();
    if (m_ctx.sender)
    {
        m_ctx.sender->playSong();
    }
}

void PlayAlongDriver::notesChanged()
{
    const std::shared_ptr<Note> note = m_ctx.notes->currentNote();
    // Only a new note is judged: the hub also notifies when the devices
    // change, with the same note still current.
    if (!note || note.get() == m_lastNote)
    {
        return;
    }
    m_lastNote = note.get();
    // Holding the note keeps its address taken. If it were freed, a new note could be given the
    // same address and be mistaken for the one already judged.
    m_lastNoteHeld = note;
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    PlaybackModel* playback = m_ctx.session.playback;
    const bool tut = playAlong->mode() == PlayAlongMode::tutorial;
    const PlaybackType state = playback->state();
    // Outside playback a note counts only in the tutorial, in wait mode or during a countdown,
    // where it may be an early first note.
    if (state != PlaybackType::playing && !tut && !waitMode() && state != PlaybackType::countdown)
    {
        return;
    }
    std::shared_ptr<QVariantAnimation> animation = makeHitAnimation();
    if (!animation)
    {
        return;
    }
    const bool waiting = waitMode() && state == PlaybackType::paused;
    const bool laneMatching = m_ctx.sensors && m_ctx.sensors->volantix2Connected();
    const std::optional<Midi> matched =
        playAlong->checkIfNoteHit(*note, animation, laneMatching, waiting, shownTimeNow(), m_shownTime,
                                  state == PlaybackType::countdown);
    // Started only after the model has had it, and whether or not the note matched.
    animation->start();
    if (matched && waiting)
    {
        // Wait mode goes on only when the whole chord is answered. Playable events within 0.01 s
        // of the matched one belong to it: with notes at 12.000 and 12.004 the first hit gives 1
        // of 2 and the song keeps waiting, and the second releases it.
        QList<Midi> chord;
        for (const Midi& event : playAlong->songEvents())
        {
            if (DrumNotes::isPlayable(event.note) && std::fabs(event.timestamp - matched->timestamp) < 0.01)
            {
                chord.append(event);
            }
        }
        const QList<NoteHit>& hits = tut ? playAlong->workingHits() : playAlong->loopHits();
        int answered = 0;
        for (const NoteHit& hit : hits)
        {
            answered += hit.midi && chord.contains(*hit.midi) ? 1 : 0;
        }
        if (answered == chord.size())
        {
            resumeWithoutCountIn();
        }
    }
    if (!matched || !tut)
    {
        return;
    }
    // Keeps a pending hit-now hint from appearing over a note that has just been answered.
    m_hitNowSuppressed = true;
    playAlong->removeNoteFromBubble(*matched);
    if (playback->isPlaying())
    {
        playAlong->showTutorialBubble(*m_ctx.session.duration, TutorialBubbleType::perfect);
        if (playAlong->tutorialHitCounter() == 0)
        {
            resumeWithoutCountIn();
        }
    }
    else
    {
        // The bubble goes once none of its notes is left, while the song resumes after each
        // matched note either way.
        if (playAlong->bubbleNotes().isEmpty())
        {
            playAlong->hideTutorialBubble();
        }
        resumeWithoutCountIn();
    }
    // Raised last, because the test for the first answered note above needs the count without this
    // one.
    playAlong->setTutorialHitCounter(playAlong->tutorialHitCounter() + 1);
}

void PlayAlongDriver::sessionChanged()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    GuidedPracticeModel* guided = playAlong->guidedPracticeModel();
    if (!guided)
    {
        return;
    }
    if (guided->finished())
    {
        // Reset before anything else, so that the next notification does not schedule the ending a
        // second time.
        guided->setFinished(false);
        m_guidedEndTimer = m_clock.singleShot(
            std::chrono::milliseconds(0),
            [this]()
            {
                PlayAlongModel* session = m_ctx.session.playAlong;
                ActivityTrackingHandler* tracking = m_ctx.notes ? m_ctx.notes->trackingHandler() : nullptr;
                if (tracking)
                {
                    // A copy, because the session is reset below without waiting for the tracking
                    // to end. The tracking gets a plain pointer, so the continuation holds the
                    // shared one to keep the list alive until then.
                    auto hits = std::make_shared<QList<NoteHit>>(session->validNoteHits());
                    tracking->endActivityTracking(hits.get(), m_ctx.sensors, m_ctx.course)
                        .then([hits](const QList<TrackingSessionResponse>&) {})
                        .onFailed(
                            [](const std::exception& error)
                            { qDebug() << "Ending the guided practice's tracking failed:" << error.what(); })
                        .onFailed([]() { qDebug() << "Ending the guided practice's tracking failed"; });
                }
                m_ctx.session.duration->reset();
                session->reset();
                m_ctx.session.playback->reset();
                if (shown() && m_ctx.closeScreen)
                {
                    m_ctx.closeScreen();
                }
            });
    }
    if (guided->loopPassed() || guided->advancing())
    {
        // The message stays up for kCongratsShown, or until the session is neither past a loop nor
        // advancing. Notifications in between do not restart its time.
        if (!m_congratsShown)
        {
            m_congratsShown = true;
            if (m_ctx.setCongratsShown)
            {
                m_ctx.setCongratsShown(true);
            }
            m_congratsTimer = m_clock.singleShot(kCongratsShown,
                                                 [this]()
                                                 {
                                                     m_congratsShown = false;
                                                     if (m_ctx.setCongratsShown)
                                                     {
                                                         m_ctx.setCongratsShown(false);
                                                     }
                                                 });
        }
    }
    else if (m_congratsShown)
    {
        m_congratsShown = false;
        // Dropped with the message, or the old timer could take down the next one too early.
        m_congratsTimer.reset();
        if (m_ctx.setCongratsShown)
        {
            m_ctx.setCongratsShown(false);
        }
    }
}

void PlayAlongDriver::practiceTutorial()
{
    // Pausing can notify several times while the dialogs are open; the running flag keeps a second
    // series from starting over the first.
    if (m_practiceTutorialRunning || !m_ctx.preferences ||
        !m_ctx.preferences->getBool(kShowPracticeTutorial).value_or(false))
    {
        return;
    }
    PlaybackModel* playback = m_ctx.session.playback;
    if (playback->isSidebarHidden())
    {
        // Its notification brings this step back with the sidebar shown.
        playback->toggleSidebar();
        return;
    }
    m_practiceTutorialRunning = true;
    showPracticeDialogs(0);
}

// Shows dialogs 0 to 2 one after another, each opened by the closing of the one before. At 3 the
// preference is cleared, so the series does not come back, and the running flag falls.
void PlayAlongDriver::showPracticeDialogs(int which)
{
    if (which > 2)
    {
        m_ctx.preferences->setBool(kShowPracticeTutorial, false);
        m_practiceTutorialRunning = false;
        return;
    }
    if (!shown() || !m_ctx.showPracticeTutorialDialog)
    {
        // A dialog that cannot be shown is passed over, so the series still reaches its end and
        // clears the preference.
        showPracticeDialogs(which + 1);
        return;
    }
    // A dialog may close after the driver is gone; the guarded pointer then ends the series.
    QPointer<PlayAlongDriver> self(this);
    m_ctx.showPracticeTutorialDialog(which,
                                     [self, which]()
                                     {
                                         if (self)
                                         {
                                             self->showPracticeDialogs(which + 1);
                                         }
                                     });
}

// Ends the tutorial in timed steps: after 300 ms the analytics event, a second later the account
// offer for guests or the achievements, and three seconds after those are done the closing of the
// screen. Each step asks shown() anew, as the learner may have left in the meantime.
void PlayAlongDriver::tutorialSongEnd()
{
    m_tutorialEnded = true;
    m_endTimer = m_clock.singleShot(
        std::chrono::milliseconds(300),
        [this]()
        {
            if (!shown())
            {
                return;
            }
            PlayAlongModel* playAlong = m_ctx.session.playAlong;
            const int seconds = int(playAlong->creationTime().secsTo(m_clock.now()));
            if (m_ctx.analytics)
            {
                OnboardingAnalytics::tutorialFinished(seconds, playAlong->stopCounter(), *m_ctx.analytics);
            }
            else
            {
                OnboardingAnalytics::tutorialFinished(seconds, playAlong->stopCounter());
            }
            m_endTimer = m_clock.singleShot(
                std::chrono::seconds(1),
                [this]()
                {
                    if (!shown())
                    {
                        return;
                    }
                    // The course hears of the song's end even from a hidden screen; the models are
                    // reset and the screen closed only while it is shown.
                    const auto finish = [this]()
                    {
                        if (m_ctx.course)
                        {
                            m_ctx.course->songEnded();
                        }
                        if (shown())
                        {
                            m_ctx.session.duration->reset();
                            m_ctx.session.playAlong->reset();
                            m_ctx.session.playback->reset();
                            if (m_ctx.closeScreen)
                            {
                                m_ctx.closeScreen();
                            }
                        }
                    };
                    const auto achievements = [this, finish]()
                    {
                        // Without a verified user or a course there is nothing to calculate
                        // achievements for, and the ending goes straight to finish().
                        if (!shown() || !m_ctx.user || !m_ctx.user->hasVerifiedUser() || !m_ctx.course)
                        {
                            finish();
                            return;
                        }
                        PlayAlongModel* playAlong = m_ctx.session.playAlong;
                        // The tracking of a tutorial marks the answered notes
                        // perfect in the list it is given, before it returns; the
                        // session takes them over, so the live counts show them.
                        QList<NoteHit> hits = playAlong->validNoteHits();
                        QFuture<void> done = m_ctx.course->calculateAchievements(
                            m_ctx.notes, &hits, nullptr, playAlong->difficulty().level(),
                            playAlong->chapter(), m_ctx.sensors);
                        playAlong->takeValidHitJudgements(hits);
                        // Tied to the driver, so the continuation does not run once the driver is
                        // destroyed.
                        done.then(this,
                                  [this, finish]()
                                  {
                                      m_endTimer = m_clock.singleShot(std::chrono::seconds(3),
                                                                      [this, finish]()
                                                                      {
                                                                          if (shown())
                                                                          {
                                                                              finish();
                                                                          }
                                                                      });
                                  });
                    };
                    // A guest gets the account offer first. achievements() runs when the offer
                    // reports back and checks the user again, so someone who has just signed up is
                    // counted and someone who declined goes on to finish(). Without a way to show
                    // the offer it runs at once.
                    if (!m_ctx.user || !m_ctx.user->hasVerifiedUser())
                    {
                        if (m_ctx.showCreateAccount)
                        {
                            QPointer<PlayAlongDriver> self(this);
                            m_ctx.showCreateAccount(
                                [self, achievements]()
                                {
                                    if (self)
                                    {
                                        achievements();
                                    }
                                });
                            return;
                        }
                    }
                    achievements();
                });
        });
}

} // namespace kadenzo
