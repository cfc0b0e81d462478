/*
 * Builds three indexes over the song's playable events in one pass, on the first look-up after an
 * invalidation, and answers later look-ups from them. A rebuild clears the maps, so pointers from
 * lane() and note() must not be kept across it.
 */
#include "models/play_along/playable_notes.h"

#include "models/classes/drum_notes.h"

namespace kadenzo
{

PlayableNotes::PlayableNotes(const QList<Midi>& songEvents) : m_songEvents(songEvents) {}

void PlayableNotes::ensure() const
{
    if (m_valid)
    {
        return;
    }
    m_all = {};
    m_byLane.clear();
    m_byNote.clear();
    for (int i = 0; i < m_songEvents.size(); ++i)
    {
        const Midi& event = m_songEvents.at(i);
        if (!DrumNotes::isPlayable(event.note))
        {
            continue;
        }
        // The position counts skipped events too, so it fits event(): if only events 0 and 3 are
        // playable, 0 and 3 are stored.
        for (Index* index : {&m_all, &m_byLane[DrumNotes::laneOf(event.note)], &m_byNote[event.note]})
        {
            index->events.push_back(i);
            index->times.push_back(event.timestamp);
        }
    }
    m_valid = true;
}

const PlayableNotes::Index& PlayableNotes::all() const
{
    ensure();
    return m_all;
}

const PlayableNotes::Index* PlayableNotes::lane(std::int64_t lane) const
{
    ensure();
    const auto it = m_byLane.find(lane);
    return it == m_byLane.end() ? nullptr : &it->second;
}

const PlayableNotes::Index* PlayableNotes::note(std::int64_t note) const
{
    ensure();
    const auto it = m_byNote.find(note);
    return it == m_byNote.end() ? nullptr : &it->second;
}

} // namespace kadenzo
