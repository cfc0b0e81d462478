/*
 * Turns a song's event list into sorted tables once, so that the notes of a time span are found by
 * binary search instead of a scan of the song. The playable positions and their timestamps run in
 * parallel, so an index found in the times is valid for both. Both window functions return such
 * indices, the first included and the last excluded.
 */
#include "utils/painters/note_highway_index.h"

#include "models/classes/drum_notes.h"

#include <algorithm>

namespace kadenzo
{

NoteHighwayIndex::NoteHighwayIndex(const QList<Midi>& songEvents)
    : m_data(songEvents.constData()), m_size(songEvents.size())
{
    if (!songEvents.isEmpty())
    {
        m_firstIndex = songEvents.constFirst().index;
        m_lastIndex = songEvents.constLast().index;
    }
    for (int i = 0; i < songEvents.size(); ++i)
    {
        if (DrumNotes::isPlayable(songEvents.at(i).note))
        {
            m_playable.push_back(i);
        }
    }
    std::stable_sort(m_playable.begin(), m_playable.end(),
                     [&](int a, int b) { return songEvents.at(a).timestamp < songEvents.at(b).timestamp; });
    m_times.reserve(m_playable.size());
    for (const int i : m_playable)
    {
        m_times.push_back(songEvents.at(i).timestamp);
    }
    // The closing pedal of each open hi-hat: the first later one in song order.
    for (int i = 0; i < songEvents.size(); ++i)
    {
        if (songEvents.at(i).note != 46)
        {
            continue;
        }
        const double t = songEvents.at(i).timestamp;
        int pedal = -1;
        // Searches from the head of the list, not from i, so a pedal stored before the hi-hat
        // still counts if its timestamp is later; one at the same timestamp does not.
        for (int j = 0; j < songEvents.size(); ++j)
        {
            if (songEvents.at(j).note == 44 && songEvents.at(j).timestamp > t)
            {
                pedal = j;
                break;
            }
        }
        m_hiHatPairs.push_back({i, pedal});
    }
}

bool NoteHighwayIndex::matches(const QList<Midi>& songEvents) const
{
    // Costs the same for a song of any length. A default-built index has size -1 and so matches no
    // list, not even an empty one.
    return m_data == songEvents.constData() && m_size == songEvents.size() &&
           (songEvents.isEmpty() ||
            (songEvents.constFirst().index == m_firstIndex && songEvents.constLast().index == m_lastIndex));
}

std::pair<std::size_t, std::size_t> NoteHighwayIndex::window(double lo, double hi) const
{
    const auto first = std::lower_bound(m_times.begin(), m_times.end(), lo);
    // With times 1, 2, 2, 3, window(2, 2) gives {1, 3}, while halfOpenWindow(2, 2) gives the empty
    // range {1, 1}.
    const auto last = std::upper_bound(first, m_times.end(), hi);
    return {std::size_t(first - m_times.begin()), std::size_t(last - m_times.begin())};
}

std::pair<std::size_t, std::size_t> NoteHighwayIndex::halfOpenWindow(double lo, double hi) const
{
    const auto first = std::lower_bound(m_times.begin(), m_times.end(), lo);
    const auto last = std::lower_bound(first, m_times.end(), hi);
    return {std::size_t(first - m_times.begin()), std::size_t(last - m_times.begin())};
}

} // namespace kadenzo
