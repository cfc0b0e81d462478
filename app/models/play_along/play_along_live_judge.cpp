/*
 * Judges a play-along session while it runs and decides whether the song stops, goes on or changes
 * its tutorial bubble. There are two ways in: frame() looks for notes gone by unplayed, or plays
 * the due ones itself in the developer mode, and notesChanged() judges a newly played note. A miss
 * that stops the song goes through pauseAtMiss(), and a later answer restarts it through
 * resumeWithoutCountIn(). Both sides share the tutorial hit counter and m_hitNowSuppressed, by
 * which an answer silences the hint that a miss has scheduled.
 */
#include "models/play_along/play_along_live_judge.h"

#include "models/play_along/play_along_driver_context.h"

#include "models/classes/drum_notes.h"
#include "models/classes/note.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"

#include <QVariantAnimation>

#include <cmath>

namespace kadenzo
{
namespace
{

// The hint after a tutorial miss waits this long, so a player who answers within half a second
// does not see it.
constexpr std::chrono::milliseconds kHitNowDelay{500};
// Wait mode counts the misses within this many tempo windows of the position.
constexpr double kWaitMissWindows = 3.0;
// The velocity of the auto-play's notes.
constexpr double kAutoPlayVelocity = 100.0;
// The song starts its tempo checks past its first second.
constexpr double kTempoCheckStart = 1.0;
// Seconds within which song events sound together.
constexpr double kChordSpread = 0.01;

} // namespace

// The context and the clock are kept by reference and must outlive this object.
PlayAlongLiveJudge::PlayAlongLiveJudge(const PlayAlongDriverContext& context, Clock& clock,
                                       SessionClock sessionClock)
    : m_ctx(context), m_clock(clock), m_session(std::move(sessionClock))
{
}

// Defined here because the header only forward-declares ClockTimer, and destroying the unique_ptr
// to it needs the complete type.
PlayAlongLiveJudge::~PlayAlongLiveJudge() = default;

bool PlayAlongLiveJudge::waitMode() const
{
    // Without a guided practice model, wait mode counts as off.
    const GuidedPracticeModel* guided = m_ctx.session.playAlong->guidedPracticeModel();
    return guided && guided->waitMode();
}

double PlayAlongLiveJudge::tempoWindow(double songTime) const
{
    // Each 2 bpm above 60 counts as one, so the window shrinks more slowly than the tempo rises:
    // 60 bpm gives 60 / 60 / 16 = 0.0625 s, and 180 bpm gives 60 / 120 / 16 = 0.03125 s.
    const double u = m_ctx.session.playAlong->getUserSelectedBpm(songTime);
    return 60.0 / ((u - 60.0) / 120.0 * 60.0 + 60.0) / 16.0;
}

void PlayAlongLiveJudge::frame()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    DurationModel* clock = m_ctx.session.duration;
    // This check also runs while the song is paused; only the judging below needs a playing song.
    if (clock->position() > kTempoCheckStart)
    {
        playAlong->checkTempoChange(playAlong->getCurrentSongBpm(clock->position()));
    }
    if (m_ctx.session.playback->isPlaying())
    {
        if (playAlong->showPerfectHits())
        {
            autoPlayPerfectNotes();
        }
        else
        {
            judgeMisses();
        }
    }
}

// The developer auto-play: the notes due now are played perfectly.
void PlayAlongLiveJudge::autoPlayPerfectNotes()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    for (const Midi& note : playAlong->adminPlayPerfectNotes(m_session.shownTime()))
    {
        std::shared_ptr<QVariantAnimation> animation = m_session.makeHitAnimation();
        if (!animation)
        {
            continue;
        }
        playAlong->addPerfectHit(note, animation);
        animation->start();
        if (m_ctx.notes)
        {
            m_ctx.notes->handleNoteOn(QString(), 0, int(note.note), kAutoPlayVelocity, note.timestamp);
        }
    }
}

// A miss stops wait mode and the easier tutorials at the first note
// missed; the challenging tutorial plays on.
void PlayAlongLiveJudge::judgeMisses()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    const bool wait = waitMode();
    const bool tut = playAlong->mode() == PlayAlongMode::tutorial;
    const bool hard = playAlong->difficulty().level() == ChapterLevel::challenging;
    // A miss that stops the song is not recorded, so the player can still answer that note.
    QList<Midi> missed = collectMisses((tut && !hard) || wait);
    if (wait)
    {
        // The filter may leave nothing, and then the song plays on.
        missed = missesInLoopWindow(missed);
    }
    if (missed.isEmpty())
    {
        return;
    }
    const Midi first = missed.constFirst();
    if (wait)
    {
        pauseAtMiss(first);
    }
    else if (tut && hard)
    {
        countTutorialAnswers();
    }
    else if (tut)
    {
        // Cleared before the timer starts, since an answer to an earlier note leaves the flag set
        // and would silence this hint.
        m_hitNowSuppressed = false;
        pauseAtMiss(first);
        playAlong->addStop();
        m_hitNowTimer = m_clock.singleShot(kHitNowDelay,
                                           [this]()
                                           {
                                               // Tested when the timer fires, because the answer or
                                               // the closing of the view may come during the delay.
                                               if (!m_hitNowSuppressed && m_ctx.viewShown())
                                               {
                                                   m_ctx.session.playAlong->showTutorialBubble(
                                                       *m_ctx.session.duration, TutorialBubbleType::hitNow);
                                               }
                                           });
    }
}

// The notes gone by unplayed. Where a miss stops the song they are only
// looked for (the notes not yet marked too); elsewhere each is marked missed.
QList<Midi> PlayAlongLiveJudge::collectMisses(bool missStops)
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    QList<Midi> missed = playAlong->checkIfNoteMissed(true, m_session.shownTime());
    if (missStops)
    {
        if (missed.isEmpty())
        {
            missed = playAlong->checkIfNoteMissed(false, m_session.shownTime());
        }
        return missed;
    }
    for (const Midi& note : std::as_const(missed))
    {
        std::shared_ptr<QVariantAnimation> animation = m_session.makeHitAnimation();
        // Without an animation the miss is not recorded, yet the note stays in the returned list.
        if (animation)
        {
            playAlong->addMissedNote(note, animation, m_session.shownTime());
            animation->start();
        }
    }
    return missed;
}

// The misses inside the loop and near the position.
QList<Midi> PlayAlongLiveJudge::missesInLoopWindow(const QList<Midi>& missed) const
{
    const DurationModel* clock = m_ctx.session.duration;
    const std::optional<double> loopStart = clock->loopStart();
    const std::optional<double> loopLength = clock->loopLength();
    const double position = clock->position();
    const double window = kWaitMissWindows * tempoWindow(position);
    QList<Midi> kept;
    for (const Midi& note : missed)
    {
        const double t = note.timestamp;
        // The loop's end is exclusive: with start 10 and length 4, a note at 10 can count and one
        // at 14 cannot. At 60 bpm the note must also lie within 3 * 0.0625 = 0.1875 s of the
        // position. Without a loop nothing is kept, so wait mode does not pause.
        if (loopStart && loopLength && *loopStart <= t && t < *loopStart + *loopLength &&
            std::fabs(t - position) <= window)
        {
            kept.append(note);
        }
    }
    return kept;
}

void PlayAlongLiveJudge::pauseAtMiss(const Midi& first)
{
    // The position is set to the missed note after the pause, so the song waits at the note to be
    // answered.
    m_ctx.session.playback->pausePressed();
    m_ctx.session.duration->updateProgress(first.timestamp);
    m_session.stop();
}

// The challenging tutorial: the song goes on from the first miss, and the
// hit counter holds the notes answered so far.
void PlayAlongLiveJudge::countTutorialAnswers()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    // Read before the counter is set below: once a miss or hit has been counted, it is no longer
    // zero and the song is not resumed again from here.
    if (playAlong->tutorialHitCounter() == 0)
    {
        resumeWithoutCountIn();
    }
    int answered = 0;
    for (const TimingAccuracy accuracy :
         {TimingAccuracy::missed, TimingAccuracy::early, TimingAccuracy::perfect, TimingAccuracy::late})
    {
        // Missed notes count as answered: 1 missed, 2 early, 5 perfect and 1 late give 9.
        answered += playAlong->validHitCount(accuracy);
    }
    playAlong->setTutorialHitCounter(answered);
}

void PlayAlongLiveJudge::notesChanged()
{
    const std::shared_ptr<Note> note = m_ctx.notes->currentNote();
    // Only a new note is judged: the hub also notifies when the devices
    // change, with the same note still current.
    if (!note || note.get() == m_lastNote)
    {
        return;
    }
    // Remembered before the state check, so a note passed over while paused is not judged on a
    // later notification. The shared pointer keeps the note alive; otherwise a new note could get
    // the same address and be taken for the old one.
    m_lastNote = note.get();
    m_lastNoteHeld = note;
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    PlaybackModel* playback = m_ctx.session.playback;
    const bool tut = playAlong->mode() == PlayAlongMode::tutorial;
    const PlaybackType state = playback->state();
    // A paused song still takes notes in the tutorial and in wait mode, where an answer is what
    // restarts it. Notes during the countdown are judged too, marked as count-in by the last
    // argument below.
    if (state != PlaybackType::playing && !tut && !waitMode() && state != PlaybackType::countdown)
    {
        return;
    }
    std::shared_ptr<QVariantAnimation> animation = m_session.makeHitAnimation();
    if (!animation)
    {
        return;
    }
    const bool waiting = waitMode() && state == PlaybackType::paused;
    const bool laneMatching = m_ctx.sensors && m_ctx.sensors->volantix2Connected();
    const std::optional<Midi> matched =
        playAlong->checkIfNoteHit(*note, animation, laneMatching, waiting, m_session.shownTimeNow(),
                                  m_session.shownTime(), state == PlaybackType::countdown);
    animation->start();
    if (matched && waiting)
    {
        QList<Midi> chord;
        for (const Midi& event : playAlong->songEvents())
        {
            // With the match at 2.000 s, an event at 2.005 s joins the chord and one at 2.020 s
            // does not.
            if (DrumNotes::isPlayable(event.note) &&
                std::fabs(event.timestamp - matched->timestamp) < kChordSpread)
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
        // One hit on a chord of two leaves the song paused; the second resumes it.
        if (answered == chord.size())
        {
            resumeWithoutCountIn();
        }
    }
    if (!matched || !tut)
    {
        return;
    }
    m_hitNowSuppressed = true;
    playAlong->removeNoteFromBubble(*matched);
    // Asked afresh, because the wait mode block above may have started the song since `state` was
    // read.
    if (playback->isPlaying())
    {
        playAlong->showTutorialBubble(*m_ctx.session.duration, TutorialBubbleType::perfect);
        // Tested before the increment at the end, which would otherwise hide the first answer.
        if (playAlong->tutorialHitCounter() == 0)
        {
            resumeWithoutCountIn();
        }
    }
    else
    {
        if (playAlong->bubbleNotes().isEmpty())
        {
            playAlong->hideTutorialBubble();
        }
        resumeWithoutCountIn();
    }
    playAlong->setTutorialHitCounter(playAlong->tutorialHitCounter() + 1);
}

void PlayAlongLiveJudge::resumeWithoutCountIn()
{
    // The progress is set to the time on screen before playback starts, so the song goes on from
    // where the player sees it.
    m_ctx.session.duration->updateProgress(m_session.shownTime());
    m_ctx.session.playback->startPlaying();
    if (m_ctx.sender)
    {
        m_ctx.sender->playSong();
    }
}

} // namespace kadenzo
