#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_hit.h"
#include "models/enums/play_along/tutorial_bubble_type.h"
#include "services/devices/delayed_calls.h"

#include <QList>

#include <chrono>
#include <functional>

namespace kadenzo
{

class Clock;
class PlayableNotes;

// The tutorial's speech bubble over the highway: praise, the prompt to hit
// the next notes (which it points at by lane) and the introductory
// sequences.
//
// UI thread only. Reads the song through `playable` by reference. Notifies
// nobody: a call's change is the caller's to announce, and a change its own
// timers make is reported through `timedChange`.
class HighwayBubbles
{
public:
    HighwayBubbles(const PlayableNotes& playable, Clock& clock, std::function<void()> timedChange);
    ~HighwayBubbles();

    TutorialBubbleType type() const { return m_type; }
    bool isVisible() const { return m_visible; }
    // The song notes the bubble points at, by highway lane.
    const QList<Midi>& notes() const { return m_notes; }

    // Praise shows for 0.7 s; any other type points at the next playable
    // notes from `position`, less the part of a chord among the last two
    // valid `sessionHits`.
    void show(double position, TutorialBubbleType type, const QList<NoteHit>& sessionHits);
    void hide() { m_visible = false; }
    void removeNote(const Midi& songNote);
    // The first bubble of the basic tutorial, for 5 s.
    void startBasic();
    // `first` for 7 s, then 1 s later `second` for 7 s while `goOn` holds.
    void startIntroduction(TutorialBubbleType first, TutorialBubbleType second, std::function<bool()> goOn);

private:
    void run(TutorialBubbleType type, std::chrono::milliseconds shown, std::function<void()> then);

    const PlayableNotes& m_playable;
    std::function<void()> m_timedChange;
    TutorialBubbleType m_type = TutorialBubbleType::perfect;
    bool m_visible = false;
    QList<Midi> m_notes;
    // Each praise and each step of a sequence on its own timer; a timer's
    // handle goes once it has fired.
    DelayedCalls m_timers;
};

} // namespace kadenzo
