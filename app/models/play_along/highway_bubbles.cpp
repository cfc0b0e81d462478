/*
 * Keeps the bubble's type, visibility and notes, and changes them both on calls and on timers.
 * show() either praises for a moment or looks up the next chord in the song, takes out what was
 * just played and keeps the current notes when they already belong to that chord. run() shows one
 * timed bubble and can start a follow-up step, from which the introduction is chained. Later calls
 * do not cancel a timer, so a hide due from an earlier bubble also hides the one showing then.
 */
#include "models/play_along/highway_bubbles.h"

#include "models/classes/drum_notes.h"
#include "models/play_along/playable_notes.h"
#include "services/clock/clock.h"

#include <algorithm>

namespace kadenzo
{
namespace
{

constexpr std::chrono::milliseconds kPerfectShown{700};
constexpr std::chrono::milliseconds kBasicShown{5000};
constexpr std::chrono::milliseconds kIntroShown{7000};
constexpr std::chrono::milliseconds kIntroPause{1000};

} // namespace

HighwayBubbles::HighwayBubbles(const PlayableNotes& playable, Clock& clock, std::function<void()> timedChange)
    : m_playable(playable), m_timedChange(std::move(timedChange)), m_timers(clock)
{
}

HighwayBubbles::~HighwayBubbles() = default;

void HighwayBubbles::show(double position, TutorialBubbleType type, const QList<NoteHit>& sessionHits)
{
    m_type = type;
    if (type == TutorialBubbleType::perfect)
    {
        m_visible = true;
        // Each praise hides on its own timer, also over a later one.
        m_timers.after(kPerfectShown,
                       [this]()
                       {
                           m_visible = false;
                           m_timedChange();
                       });
        return;
    }
    const PlayableNotes::Index& playable = m_playable.all();
    const auto& times = playable.times;
    // Needs the times in ascending order; a note exactly at the position still counts.
    const auto first = std::lower_bound(times.begin(), times.end(), position);
    if (first == times.end())
    {
        // Past the last note the bubble shows without pointing at anything.
        m_notes.clear();
        m_visible = true;
        return;
    }
    QList<Midi> candidates;
    for (auto it = first; it != times.end() && *it == *first; ++it)
    {
        candidates.append(m_playable.event(playable.events[std::size_t(it - times.begin())]));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Midi& a, const Midi& b)
                     { return DrumNotes::laneOf(a.note) < DrumNotes::laneOf(b.note); });
    // The part of the chord the learner has just played is no longer asked for.
    int seen = 0;
    for (qsizetype i = sessionHits.size() - 1; i >= 0 && seen < 2; --i)
    {
        const NoteHit& hit = sessionHits.at(i);
        if (hit.isReplayed)
        {
            continue;
        }
        // Counted before the song note is checked, so a hit without one uses up one of the two.
        ++seen;
        if (!hit.midi)
        {
            continue;
        }
        // With 36 and 38 both due at 2 s, a hit on the song's 36 finds 38 as its partner, and the
        // played note leaves the candidates. A note due alone has no partner and stays.
        const bool partOfChord = std::any_of(
            candidates.begin(), candidates.end(),
            [&hit](const Midi& c) { return c.timestamp == hit.midi->timestamp && c.note != hit.midi->note; });
        if (partOfChord)
        {
            candidates.removeIf([&hit](const Midi& c) { return c.note == hit.note; });
        }
    }
    // The candidates share one time, so comparing the first is enough. Notes taken out by
    // removeNote() do not come back while another of the chord is left, and a hidden bubble stays
    // hidden.
    const bool unchanged = !m_notes.isEmpty() && !candidates.isEmpty() &&
                           std::any_of(m_notes.begin(), m_notes.end(),
                                       [&candidates](const Midi& n)
                                       { return n.timestamp == candidates.constFirst().timestamp; });
    if (!unchanged)
    {
        m_notes = candidates;
        m_visible = true;
    }
}

// Matches by note alone, whatever the time; the bubble stays visible even with no notes left.
void HighwayBubbles::removeNote(const Midi& songNote)
{
    m_notes.removeIf([&songNote](const Midi& n) { return n.note == songNote.note; });
}

void HighwayBubbles::run(TutorialBubbleType type, std::chrono::milliseconds shown, std::function<void()> then)
{
    m_type = type;
    m_visible = true;
    m_timers.after(shown,
                   [this, then = std::move(then)]()
                   {
                       m_visible = false;
                       m_timedChange();
                       if (then)
                       {
                           then();
                       }
                   });
}

void HighwayBubbles::startBasic()
{
    run(TutorialBubbleType::tutorial1, kBasicShown, nullptr);
}

void HighwayBubbles::startIntroduction(TutorialBubbleType first, TutorialBubbleType second,
                                       std::function<bool()> goOn)
{
    // The first bubble shows from 0 to 7 s, the second from 8 to 15 s. goOn is asked once, at 8 s,
    // and must not be empty.
    run(first, kIntroShown,
        [this, second, goOn = std::move(goOn)]()
        {
            m_timers.after(kIntroPause,
                           [this, second, goOn]()
                           {
                               if (goOn())
                               {
                                   run(second, kIntroShown, nullptr);
                                   // run() reports only the hiding, and no caller is there to
                                   // announce a start made by a timer.
                                   m_timedChange();
                               }
                           });
        });
}

} // namespace kadenzo
