#pragma once

#include "models/classes/note_hit.h"

#include <QList>

#include <cstddef>
#include <utility>
#include <vector>

namespace kadenzo
{

// Look-ups into a session's hit list for what each frame draws, so a frame
// visits the hits near the notes it shows rather than the whole session:
// - the hits that matched a song note, by the note's time (then list order);
// - the hits whose effect may still run: those whose animation has not yet
//   been seen stopped after it began. A hit's animation is started once,
//   right after the hit is recorded, and never again after it stopped (it
//   stops at its end or when a later hit replaces it), so a stopped one
//   leaves the list for good when it is next looked at.
// Holds positions into the list; the owner adds every hit it appends and
// clears both together. UI thread.
class SessionHitIndex
{
public:
    // The hit at `position` of `hits`, just appended.
    void add(const QList<NoteHit>& hits, qsizetype position);
    void clear();

    // Positions of the hits whose matched note's time lies in [lo, hi], by
    // that time, list order among equal times.
    struct Entry
    {
        double time;
        qsizetype position;
    };
    std::pair<const Entry*, const Entry*> matchedBetween(double lo, double hi) const;

    // Positions, in list order, of the hits of `hits` whose effect may still
    // run; those seen stopped since are left out from now on.
    const std::vector<qsizetype>& unsettled(const QList<NoteHit>& hits) const;

private:
    std::vector<Entry> m_byNoteTime;
    mutable std::vector<qsizetype> m_unsettled;
};

} // namespace kadenzo
