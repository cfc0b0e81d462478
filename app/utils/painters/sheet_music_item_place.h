#pragma once

#include "utils/painters/sheet_music_notes.h"
#include "utils/painters/sheet_music_staff.h"

#include <QBrush>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kadenzo
{

// One item of the bar being drawn, where it stands among the bar's items
// and what its drawing has measured so far: read and added to by the item's
// drawing and by its flags and beams. Lives for one item. UI thread.
struct SheetMusicItemPlace
{
    using Note = SheetMusicNotes::Note;

    SheetMusicItemPlace(const SheetMusicBarContext& bar, const std::vector<Note>& items, int at)
        : notes(items), index(at), note(items[std::size_t(at)]), duration(note.duration()),
          position(note.position()), beat(note.beat()), count(int(items.size())),
          numerator(double(std::max<std::int64_t>(1, bar.signature.numerator))),
          denominator(double(bar.signature.denominator)), inRange(beat >= 0 && beat < int(numerator)),
          rowTop(bar.frame.rowTop)
    {
    }

    const Note& noteAt(int k) const { return notes[std::size_t(k)]; }
    std::size_t beatSlot() const { return std::size_t(beat); }

    const std::vector<Note>& notes;
    const int index;
    const Note& note;
    const double duration;
    const double position;
    const int beat;
    const int count;
    const double numerator;
    const double denominator;
    // A beat past the bar's numerator is drawn but records nothing.
    const bool inRange;
    const double rowTop;
    std::vector<int> chord;     // the notes at this position, highest on the staff first
    std::vector<int> beatNotes; // the notes of this beat, highest on the staff first
    bool top = false;           // the chord's highest note
    bool bottom = false;        // the chord's lowest note
    double x = 0.0;             // the head's left edge
    double xStem = 0.0;
    double xBeam = 0.0;
    double yHead = 0.0;
    double yTop = 0.0;
    double yBottom = 0.0;
    QBrush colour;
    double overlap = 0.0; // seconds in the chord shift the head aside
    bool triplets = false;
    bool beatTriplet = false;
    int next = -1;      // the next note of the beat at another position
    int following = -1; // the next item of the beat at another position
    int preceding = -1; // the item before in the beat at another position
    bool groupEnd = false;
    bool extendUp = false;
};

} // namespace kadenzo
