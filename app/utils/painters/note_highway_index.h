#pragma once

#include "models/classes/midi.h"

#include <QList>

#include <utility>
#include <vector>

namespace kadenzo
{

// Look-ups of one song for the note highway, built once per song stream:
// the playable notes in time order and, for every open hi-hat, its closing
// pedal. Holds positions into the song's event list. UI thread.
class NoteHighwayIndex
{
public:
    NoteHighwayIndex() = default;
    explicit NoteHighwayIndex(const QList<Midi>& songEvents);

    // Whether it was built from this list as it stands.
    bool matches(const QList<Midi>& songEvents) const;

    // Positions of the notes above 29, by timestamp (song order among equal ones).
    const std::vector<int>& playable() const { return m_playable; }
    const std::vector<double>& playableTimes() const { return m_times; }
    // The range of `playable` with lo <= timestamp <= hi (inclusive).
    std::pair<std::size_t, std::size_t> window(double lo, double hi) const;
    // The range with lo <= timestamp < hi.
    std::pair<std::size_t, std::size_t> halfOpenWindow(double lo, double hi) const;

    // Every open hi-hat (46) in song order with the position of the first
    // pedal (44) after it in song order, -1 when there is none.
    struct HiHatPair
    {
        int open;
        int pedal;
    };
    const std::vector<HiHatPair>& hiHatPairs() const { return m_hiHatPairs; }

private:
    const Midi* m_data = nullptr;
    qsizetype m_size = -1;
    std::int64_t m_firstIndex = -1;
    std::int64_t m_lastIndex = -1;
    std::vector<int> m_playable;
    std::vector<double> m_times;
    std::vector<HiHatPair> m_hiHatPairs;
};

} // namespace kadenzo
