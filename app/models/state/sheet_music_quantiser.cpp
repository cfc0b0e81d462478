/*
 * Splits a song into bars and turns each bar's playable events into positions counted in whole
 * notes. The events are sorted once; then the notes, time signature and tempo of each bar are
 * picked and handed to one SheetMusicQuantiserRun, which writes the notes and rests. That one run
 * object must see the bars in order, because it carries state from one to the next. Its items are
 * sorted once all bars are written.
 */
#include "models/state/sheet_music_quantiser.h"

#include "models/state/sheet_music_quantiser_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kadenzo
{
namespace
{

// Notes up to this number mark the song's structure.
constexpr std::int64_t kLastMarkerNote = 29;
// Notes this much before a bar line belong to the bar that starts there.
constexpr double kBarLineLead = 0.0005;
constexpr double kSignatureLead = 0.00001;

} // namespace

double SheetMusicQuantiser::doublePrecision(double value)
{
    // Removes arithmetic noise, since the run groups hits and tests some gaps with exact
    // comparisons.
    return std::round(value * 1e7) / 1e7;
}

QList<SheetMusicItem> SheetMusicQuantiser::quantise(const QList<Midi>& events,
                                                    const QList<TimeSignature>& signatures,
                                                    const QList<double>& barStarts,
                                                    const std::function<double(double)>& bpmAt)
{
    std::vector<const Midi*> playable;
    playable.reserve(std::size_t(events.size()));
    for (const Midi& event : events)
    {
        if (event.note > kLastMarkerNote)
        {
            playable.push_back(&event);
        }
    }
    std::stable_sort(playable.begin(), playable.end(),
                     [](const Midi* a, const Midi* b) { return a->timestamp < b->timestamp; });

    std::vector<double> ends;
    // The leading 0 is dropped because each bar starts where the previous one ended: starts 0, 2,
    // 4 give the bars 0 to 2 and 2 to 4.
    for (const double start : barStarts)
    {
        if (start > 0.0)
        {
            ends.push_back(start);
        }
    }

    SheetMusicQuantiserRun run;
    std::vector<const Midi*> notes;
    std::vector<double> positions;
    auto next = playable.begin();
    for (std::size_t b = 0; b < ends.size(); ++b)
    {
        const double start = b == 0 ? 0.0 : ends[b - 1];
        const double end = ends[b];
        // Both edges are shifted by the same lead, so neighbouring bars neither share nor lose a
        // note. With a bar line at 2.0, a hit at 1.9996 opens the new bar.
        next = std::lower_bound(playable.begin(), playable.end(), start - kBarLineLead,
                                [](const Midi* event, double t) { return event->timestamp < t; });
        notes.clear();
        for (auto it = next; it != playable.end() && (*it)->timestamp < end - kBarLineLead; ++it)
        {
            notes.push_back(*it);
        }
        if (notes.empty())
        {
            run.emptyBar(int(b));
            continue;
        }

        SheetMusicQuantiserRun::Signature signature;
        if (!signatures.isEmpty())
        {
            const TimeSignature* inForce = &signatures.constFirst();
            // The last entry in list order that starts before the bar's end wins, so a change
            // inside a bar governs that whole bar, while one on its end line waits for the next.
            for (const TimeSignature& candidate : signatures)
            {
                if (candidate.time + kSignatureLead < end)
                {
                    inForce = &candidate;
                }
            }
            signature = SheetMusicQuantiserRun::Signature::of(*inForce);
        }
        // The tempo is read once per bar, at its start, and applied to all of its notes.
        const double bpm = bpmAt(start);
        const double d = double(signature.denominator);
        positions.clear();
        for (const Midi* event : notes)
        {
            // The two uses of d cancel out: at 120 bpm, a hit 0.5 s into the bar is one beat,
            // which gives 0.25.
            positions.push_back(doublePrecision(((event->timestamp - start) * bpm / 60.0 / d / 4.0) * d));
        }
        // A first note just after the bar line stands on it.
        const double firstPosition = positions.front();
        if (firstPosition > 0.0 && firstPosition < SheetMusicQuantiserRun::kTolerance)
        {
            for (double& position : positions)
            {
                if (position == firstPosition)
                {
                    position = 0.0;
                }
            }
        }
        run.bar(int(b), notes, positions, signature);
    }

    QList<SheetMusicItem> items = std::move(run.items);
    // Position counts from the start of the bar, so items of different bars at the same position
    // end up together and item.bar tells them apart.
    std::stable_sort(items.begin(), items.end(),
                     [](const SheetMusicItem& a, const SheetMusicItem& b)
                     {
                         if (a.position != b.position)
                         {
                             return a.position < b.position;
                         }
                         // Notes by their event, then the rests in the order written.
                         if (a.isNote() != b.isNote())
                         {
                             return a.isNote();
                         }
                         return a.isNote() && a.midi->index < b.midi->index;
                     });
    return items;
}

} // namespace kadenzo
