// The tutorial's speech bubble: praise, the prompt to hit the next notes and
// the introductory sequences. UI thread only.
#include "models/classes/drum_notes.h"
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "services/clock/clock.h"

#include <QMetaMethod>

#include <algorithm>

namespace kadenzo
{
namespace
{

// Decides what the tutorial bubble shows and when it goes away, through three shared pieces of
// state: its type, its visibility and the song notes it points at. The prompt path finds the next
// onset in the song, takes out what the learner has just played and stores the rest, while praise
// and the introductory bubbles change only type and visibility. Timed bubbles hide from clock
// callbacks that capture `this`, with the results of `singleShot` kept in `m_bubbleTimers`. Longer
// introductions chain a second bubble from the callback that hides the first.
constexpr std::chrono::milliseconds kPerfectShown{700};
constexpr std::chrono::milliseconds kBasicShown{5000};
constexpr std::chrono::milliseconds kIntroShown{7000};
constexpr std::chrono::milliseconds kIntroPause{1000};

} // namespace

bool PlayAlongModel::hasListeners() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&StateModel::changed));
}

void PlayAlongModel::showTutorialBubble(const DurationModel& songClock, TutorialBubbleType type)
{
    m_bubbleType = type;
    if (type == TutorialBubbleType::perfect)
    {
        m_bubbleVisible = true;
        // Each praise hides on its own timer, also over a later one.
        m_bubbleTimers.push_back(m_clock.singleShot(kPerfectShown,
                                                    [this]()
                                                    {
                                                        m_bubbleVisible = false;
                                                        notifyListeners();
                                                    }));
        notifyListeners();
        return;
    }
    ensureJudgeIndex();
    const auto& times = m_playable.times;
    // Needs `times` in ascending order. The search includes a note exactly at the song position:
    // with times 1.0, 2.0, 2.0, 3.0 and position 1.5 it lands on the first 2.0, and the loop below
    // then collects both events at 2.0.
    const auto first = std::lower_bound(times.begin(), times.end(), songClock.position());
    // Past the last playable note the bubble is still shown, but points at nothing.
    if (first == times.end())
    {
        m_bubbleNotes.clear();
        m_bubbleVisible = true;
        notifyListeners();
        return;
    }
    QList<Midi> candidates;
    // Only exactly equal times form a chord; an event at 2.001 is not grouped with one at 2.0.
    for (auto it = first; it != times.end() && *it == *first; ++it)
    {
        // `times` and `events` run in parallel: the offset in one gives the slot in the other,
        // which holds the index into the song events.
        candidates.append(m_songEvents.at(m_playable.events[std::size_t(it - times.begin())]));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Midi& a, const Midi& b)
                     { return DrumNotes::laneOf(a.note) < DrumNotes::laneOf(b.note); });
    // The part of the chord the learner has just played is no longer asked for.
    int seen = 0;
    // Walks back from the newest hit and looks at two at most. Replayed hits don't count towards
    // the two, but a hit that matched no song event does.
    for (qsizetype i = m_sessionHits.size() - 1; i >= 0 && seen < 2; --i)
    {
        const NoteHit& hit = m_sessionHits.at(i);
        if (hit.isReplayed)
        {
            continue;
        }
        ++seen;
        if (!hit.midi)
        {
            continue;
        }
        // Requires another note of the same onset among the candidates, so a single note is never
        // dropped here. If both notes of a chord 36 and 38 were played as matched, the newer hit
        // removes its own note; the older one then finds no other note left and removes nothing.
        const bool partOfChord = std::any_of(
            candidates.begin(), candidates.end(),
            [&hit](const Midi& c) { return c.timestamp == hit.midi->timestamp && c.note != hit.midi->note; });
        if (partOfChord)
        {
            candidates.removeIf([&hit](const Midi& c) { return c.note == hit.note; });
        }
    }
    // The candidates share one onset, so the first stands for all. While the bubble already points
    // at that onset its list is kept, otherwise notes taken out by `removeNoteFromBubble` would
    // come back.
    const bool unchanged = !m_bubbleNotes.isEmpty() && !candidates.isEmpty() &&
                           std::any_of(m_bubbleNotes.begin(), m_bubbleNotes.end(),
                                       [&candidates](const Midi& n)
                                       { return n.timestamp == candidates.constFirst().timestamp; });
    if (!unchanged)
    {
        m_bubbleNotes = candidates;
        m_bubbleVisible = true;
    }
    notifyListeners();
}

void PlayAlongModel::hideTutorialBubble()
{
    m_bubbleVisible = false;
    notifyListeners();
}

// Matches by note number alone, whatever the timestamp of `songNote`. Visibility stays as it is
// even when the last note goes; an emptied list makes the next prompt fill it afresh.
void PlayAlongModel::removeNoteFromBubble(const Midi& songNote)
{
    m_bubbleNotes.removeIf([&songNote](const Midi& n) { return n.note == songNote.note; });
    notifyListeners();
}

// Shows a bubble for `shown`, hides it and then calls `then`, which may be null. The follow-up
// runs after the hide has been notified, so it can show another bubble without this timer hiding
// it.
void PlayAlongModel::runBubble(TutorialBubbleType type, std::chrono::milliseconds shown,
                               std::function<void()> then)
{
    m_bubbleType = type;
    m_bubbleVisible = true;
    if (hasListeners())
    {
        notifyListeners();
    }
    m_bubbleTimers.push_back(m_clock.singleShot(shown,
                                                [this, then = std::move(then)]()
                                                {
                                                    m_bubbleVisible = false;
                                                    if (hasListeners())
                                                    {
                                                        notifyListeners();
                                                    }
                                                    if (then)
                                                    {
                                                        then();
                                                    }
                                                }));
}

void PlayAlongModel::startBasicTutorial()
{
    runBubble(TutorialBubbleType::tutorial1, kBasicShown, nullptr);
}

// The second bubble appears 8 s after the first (7 s shown, 1 s pause) and hides at 15 s.
// `restartCounter` is captured by value and compared only once the pause ends, so a restart
// doesn't cut the first bubble short.
void PlayAlongModel::startModerateTutorial(int restartCounter)
{
    runBubble(TutorialBubbleType::tutorial2, kIntroShown,
              [this, restartCounter]()
              {
                  m_bubbleTimers.push_back(m_clock.singleShot(kIntroPause,
                                                              [this, restartCounter]()
                                                              {
                                                                  if (m_restartCounter == restartCounter)
                                                                  {
                                                                      runBubble(TutorialBubbleType::tutorial3,
                                                                                kIntroShown, nullptr);
                                                                  }
                                                              }));
              });
}

// Same timing and restart check as the moderate sequence, with its own pair of bubbles.
void PlayAlongModel::startChallengingTutorial(int restartCounter)
{
    runBubble(TutorialBubbleType::tutorial4, kIntroShown,
              [this, restartCounter]()
              {
                  m_bubbleTimers.push_back(m_clock.singleShot(kIntroPause,
                                                              [this, restartCounter]()
                                                              {
                                                                  if (m_restartCounter == restartCounter)
                                                                  {
                                                                      runBubble(TutorialBubbleType::tutorial5,
                                                                                kIntroShown, nullptr);
                                                                  }
                                                              }));
              });
}

} // namespace kadenzo
