#pragma once

#include "models/classes/midi.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// The song's structure markers: its sections, transitions and the sheet
// music's markers, the loop markers of guided practice, and the section the
// learner loops.
//
// UI thread only. Reads the song events of its session by reference; the
// session calls invalidate() whenever they change, and the lists are built
// again at the next look-up. Notifies nobody: the session does.
class SectionLoops
{
public:
    explicit SectionLoops(const QList<Midi>& songEvents);

    void invalidate() { m_valid = false; }

    // Section starts in time order (equal times in stream order).
    const QList<Midi>& sections() const;
    const QList<Midi>& transitions() const;
    const QList<Midi>& sheetMusicMarkers() const;
    // The first song event of that note and velocity.
    std::optional<Midi> loopMarker(std::int64_t note, std::int64_t velocity) const;

    // The looped section; none plays the whole song.
    const std::optional<Midi>& selected() const { return m_selected; }
    void select(const Midi& section) { m_selected = section; }
    void clearSelection() { m_selected.reset(); }
    // Selects `section`, or clears the selection when a section at its time
    // is selected already.
    void toggle(const Midi& section);

    // The look-ups below take the session's sections (those of sections()
    // unless the session says otherwise).
    // The selected section's name; a section start is lettered by its kind.
    QString label(const QList<Midi>& sections, const TextLookup& texts) const;
    // The large scrubber's offset at that song position for a view that wide.
    static double bigScrubberPosition(const QList<Midi>& sections, double songPosition, double width);
    // The start of the section at that fraction (0 to 1) of the song.
    static double timestampForValue(const QList<Midi>& sections, double fraction);

private:
    void rebuild() const;

    const QList<Midi>& m_songEvents;
    std::optional<Midi> m_selected;
    mutable bool m_valid = false;
    mutable QList<Midi> m_sections;
    mutable QList<Midi> m_transitions;
    mutable QList<Midi> m_sheetMusicMarkers;
};

} // namespace kadenzo
