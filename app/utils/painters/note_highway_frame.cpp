/*
 * Works out, once per frame, where the highway sits on a canvas, which notes fall in the drawn
 * window and which hits affect them. The constructor sets the geometry, scroll, section, index and
 * window in turn and ends with collectHits, which needs the last two in place. Afterwards y()
 * turns song times into rows from the stored measures. The frame refers to the inputs and points
 * into their hit list, so both must outlive it.
 */
#include "utils/painters/note_highway_frame.h"

#include "models/play_along/session_hit_index.h"
#include "utils/painters/note_highway_painter.h"

#include <QVariantAnimation>

namespace kadenzo
{

namespace
{

bool isRunning(const NoteHit& hit)
{
    return hit.animation && hit.animation->state() == QAbstractAnimation::Running;
}

// Stopped alone is not enough: an animation halted early is stopped too, so its time must also
// have reached its duration.
bool isCompleted(const NoteHit& hit)
{
    return hit.animation && hit.animation->state() == QAbstractAnimation::Stopped &&
           hit.animation->currentTime() >= hit.animation->duration();
}

} // namespace

NoteHighwayFrame::NoteHighwayFrame(const NoteHighwayPainterInputs& inputs, QSizeF size) : m_in(inputs)
{
    wc = size.width();
    h = size.height();
    x0 = wc / 2 - NoteHighwayPainter::kFieldWidth / 2;
    s = NoteHighwayPainter::visibleSpan(h);
    b = NoteHighwayPainter::beatHeight(h);
    t = NoteHighwayPainter::tail(h);
    y0 = NoteHighwayPainter::targetRow(h);
    const auto toBeats = [this](double time)
    { return m_in.secondsToBeats ? m_in.secondsToBeats(time) : 0.0; };
    scroll = toBeats(m_in.displayTime) * b;
    if (m_in.countInBeat)
    {
        // Both times are turned into beats before subtracting, so a song position two beats past
        // the display time gives an offset of 2 * b pixels.
        offset = (toBeats(m_in.songPosition) - toBeats(m_in.displayTime)) * b;
    }
    if (m_in.selectedSection)
    {
        section = true;
        s0 = m_in.selectedSection->timestamp;
        s1 = m_in.selectedSection->timestamp + m_in.selectedSection->duration;
    }
    const QList<Midi> noEvents;
    const QList<Midi>& events = m_in.songEvents ? *m_in.songEvents : noEvents;
    index = m_in.index;
    if (!index || !index->matches(events))
    {
        // The frame owns this index and `index` then points into the frame itself, so a copied
        // frame would point into the one it was copied from.
        m_ownIndex.emplace(events);
        index = &*m_ownIndex;
    }
    if (section)
    {
        visible = index->halfOpenWindow(s0, s1);
    }
    else if (m_in.seeking)
    {
        visible = {0, index->playable().size()};
    }
    else
    {
        const double bpm = m_in.songBpmAt ? m_in.songBpmAt(m_in.songPosition) : 120.0;
        // From one second behind the song position to six beats ahead: at 120 beats per minute
        // that is 6 * 60 / 120 = 3 seconds, at 60 it is 6.
        visible = index->window(m_in.songPosition - 1.0, m_in.songPosition + 6.0 * 60.0 / bpm);
    }
    collectHits();
}

double NoteHighwayFrame::y(double time) const
{
    const double beats = m_in.secondsToBeats ? m_in.secondsToBeats(time) : 0.0;
    return NoteHighwayPainter::timestampToY(b, scroll, y0, beats);
}

void NoteHighwayFrame::collectHits()
{
    // Only notes in the window are drawn: their times bound the hits that
    // can grey one.
    const auto& times = index->playableTimes();
    const bool anyVisible = visible.first < visible.second;
    const double firstTime = anyVisible ? times[visible.first] : 0.0;
    // With no visible notes the range runs from 0 to -1, which no timestamp falls in, so no hit is
    // kept as completed.
    const double lastTime = anyVisible ? times[visible.second - 1] : -1.0;
    if (m_in.hits && m_in.hitIndex)
    {
        const QList<NoteHit>& hits = *m_in.hits;
        for (const qsizetype position : m_in.hitIndex->unsettled(hits))
        {
            const NoteHit& hit = hits.at(position);
            if (isRunning(hit) && hit.position >= 0 && hit.position < 8)
            {
                laneHit[hit.position] = &hit;
            }
        }
        if (anyVisible)
        {
            const auto [first, last] = m_in.hitIndex->matchedBetween(firstTime, lastTime);
            for (const SessionHitIndex::Entry* entry = first; entry != last; ++entry)
            {
                const NoteHit& hit = hits.at(entry->position);
                if (isCompleted(hit) && !completedByTime.contains(entry->time))
                {
                    completedByTime.insert(entry->time, &hit);
                }
            }
        }
    }
    else if (m_in.hits)
    {
        // Without a hit index the whole list is scanned; a hit without a note can still light its
        // lane but cannot grey anything.
        for (const NoteHit& hit : *m_in.hits)
        {
            if (isRunning(hit))
            {
                if (hit.position >= 0 && hit.position < 8)
                {
                    laneHit[hit.position] = &hit;
                }
            }
            else if (hit.midi && hit.midi->timestamp >= firstTime && hit.midi->timestamp <= lastTime &&
                     isCompleted(hit) && !completedByTime.contains(hit.midi->timestamp))
            {
                completedByTime.insert(hit.midi->timestamp, &hit);
            }
        }
    }
}

} // namespace kadenzo
