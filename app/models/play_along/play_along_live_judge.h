#pragma once

#include "models/classes/midi.h"

#include <QList>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace kadenzo
{

class Clock;
class ClockTimer;
struct Note;
struct PlayAlongDriverContext;

// Judges a running play-along session live: on each clock frame the notes
// gone by unplayed (or the developer auto-play's perfect notes), each
// played note as it arrives, and what a miss or an answer does to the song
// in the tutorial and in wait mode. UI thread.
class PlayAlongLiveJudge
{
public:
    // What it asks of the session's clock.
    struct SessionClock
    {
        // A new hit animation; none once the view has gone.
        std::function<std::shared_ptr<QVariantAnimation>()> makeHitAnimation;
        // The song time shown in this frame, and at this moment.
        std::function<double()> shownTime;
        std::function<double()> shownTimeNow;
        // Stops the song clock where it stands.
        std::function<void()> stop;
    };

    PlayAlongLiveJudge(const PlayAlongDriverContext& context, Clock& clock, SessionClock sessionClock);
    ~PlayAlongLiveJudge();

    // A frame of the playing song.
    void frame();
    // The notes model changed: judges its current note if it is new.
    void notesChanged();

    // The tempo window w at a song time: the perfect half-window.
    double tempoWindow(double songTime) const;

private:
    void autoPlayPerfectNotes();
    void judgeMisses();
    QList<Midi> collectMisses(bool missStops);
    QList<Midi> missesInLoopWindow(const QList<Midi>& missed) const;
    void pauseAtMiss(const Midi& first);
    void countTutorialAnswers();
    void resumeWithoutCountIn();
    bool waitMode() const;

    const PlayAlongDriverContext& m_ctx;
    Clock& m_clock;
    SessionClock m_session;
    bool m_hitNowSuppressed = false;
    const Note* m_lastNote = nullptr;
    std::shared_ptr<Note> m_lastNoteHeld;
    std::unique_ptr<ClockTimer> m_hitNowTimer;
};

} // namespace kadenzo
