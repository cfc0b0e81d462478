/*
 * Keeps two sets of positions into a session's hit list: one sorted by matched note time and
 * searched by bisection, the other in the order added and thinned out as it is read. add() feeds
 * both from the same hit. The positions stay meaningful only while the hit list grows at its end
 * and is emptied together with clear().
 */
#include "models/play_along/session_hit_index.h"

#include <QVariantAnimation>

#include <algorithm>

namespace kadenzo
{
namespace
{

// Whether the hit's effect can never run (again): it has none, or it was
// started and has stopped. One not yet started is stopped at time 0.
bool isSettled(const NoteHit& hit)
{
    return !hit.animation ||
           (hit.animation->state() == QAbstractAnimation::Stopped && hit.animation->currentTime() > 0);
}

} // namespace

void SessionHitIndex::add(const QList<NoteHit>& hits, qsizetype position)
{
    const NoteHit& hit = hits.at(position);
    if (hit.midi)
    {
        // Usually the latest note: the search runs from the end.
        const double time = hit.midi->timestamp;
        // An equal time ends the walk, so a new 2 in 1, 2, 2, 3 lands after both 2s and keeps list
        // order.
        auto at = m_byNoteTime.end();
        while (at != m_byNoteTime.begin() && std::prev(at)->time > time)
        {
            --at;
            // Tests how many entries remain before `at`, not the steps taken: a long list goes to
            // the bisection after one step.
            if (at - m_byNoteTime.begin() > 64)
            {
                at = std::upper_bound(m_byNoteTime.begin(), at, time,
                                      [](double t, const Entry& entry) { return t < entry.time; });
                break;
            }
        }
        m_byNoteTime.insert(at, Entry{time, position});
    }
    if (hit.animation)
    {
        m_unsettled.push_back(position);
    }
}

void SessionHitIndex::clear()
{
    m_byNoteTime.clear();
    m_unsettled.clear();
}

std::pair<const SessionHitIndex::Entry*, const SessionHitIndex::Entry*>
SessionHitIndex::matchedBetween(double lo, double hi) const
{
    const auto first = std::lower_bound(m_byNoteTime.begin(), m_byNoteTime.end(), lo,
                                        [](const Entry& entry, double t) { return entry.time < t; });
    // Searching from `first` gives an empty range, not a reversed one, when hi is below lo.
    const auto last = std::upper_bound(first, m_byNoteTime.end(), hi,
                                       [](double t, const Entry& entry) { return t < entry.time; });
    // The pointers reach into the vector and hold only until the next add() or clear().
    const Entry* base = m_byNoteTime.data();
    return {base + (first - m_byNoteTime.begin()), base + (last - m_byNoteTime.begin())};
}

const std::vector<qsizetype>& SessionHitIndex::unsettled(const QList<NoteHit>& hits) const
{
    // The size test comes first so that at() never sees a position past the end.
    const auto kept = std::remove_if(m_unsettled.begin(), m_unsettled.end(),
                                     [&](qsizetype position)
                                     { return position >= hits.size() || isSettled(hits.at(position)); });
    m_unsettled.erase(kept, m_unsettled.end());
    return m_unsettled;
}

} // namespace kadenzo
