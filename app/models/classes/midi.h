#pragma once

#include "services/localization/text_lookup.h"

#include <QString>

#include <cstdint>

namespace kadenzo
{

// One event of a song: a drum note, or a song-structure marker (notes 1 to
// 29) whose timestamp and duration span a part of the song. Immutable once
// the session model has received it.
struct Midi
{
    // The event's identity: its arrival number in the song stream (0, 1, 2,
    // ...). The library's own number repeats across tracks, so it is kept
    // apart in `trackEventIndex`, for the debug text only.
    std::int64_t index = 0;
    double timestamp = 0.0; // seconds of song time
    double duration = 0.0;  // seconds
    std::int64_t note = 0;
    std::int64_t velocity = 0; // 0 to 127
    std::int64_t trackEventIndex = 0;

    // Equal when the index is equal; the other fields are not compared.
    bool operator==(const Midi& other) const { return index == other.index; }
    bool operator!=(const Midi& other) const { return !(*this == other); }

    // The localised name of a marker note 1 to 25; empty for every other note.
    QString noteName(const TextLookup& texts) const;
    // "A" for note 10, "B" for note 16, else noteName().
    QString noteNameJazz(const TextLookup& texts) const;
    // The letter of a section: by position (A for 0, B for 1, ...), or with
    // `byNote` by the marker note (1 "I", 4 "C", 10 "A", 16 "B", 22 "O",
    // every other "-").
    QString getSectionLetter(int position, bool byNote) const;
    // The timestamp as "mm:ss", truncated to whole seconds; minutes unbounded.
    QString timeStampFormatted() const;
    // For logs.
    QString toString() const;
};

} // namespace kadenzo
