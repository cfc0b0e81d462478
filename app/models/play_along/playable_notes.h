#pragma once

#include "models/classes/midi.h"

#include <QList>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kadenzo
{

// The playable song events (notes above 29) by time: all of them, per
// highway lane and per note. Judging, grading and the tutorial's bubble
// search these instead of the song.
//
// UI thread only. Reads the song events of its session by reference; the
// session calls invalidate() whenever they change, and the indexes are
// built again at the next look-up.
class PlayableNotes
{
public:
    // Positions in the song events, with their times, in time order.
    struct Index
    {
        std::vector<int> events;
        std::vector<double> times;
    };

    explicit PlayableNotes(const QList<Midi>& songEvents);

    void invalidate() { m_valid = false; }
    const QList<Midi>& songEvents() const { return m_songEvents; }
    const Midi& event(int position) const { return m_songEvents.at(position); }

    const Index& all() const;
    // None when the song has no playable event in that lane or of that note.
    const Index* lane(std::int64_t lane) const;
    const Index* note(std::int64_t note) const;
    int count() const { return int(all().events.size()); }

private:
    void ensure() const;

    const QList<Midi>& m_songEvents;
    mutable bool m_valid = false;
    mutable Index m_all;
    mutable std::unordered_map<std::int64_t, Index> m_byLane;
    mutable std::unordered_map<std::int64_t, Index> m_byNote;
};

} // namespace kadenzo
