#pragma once

#include "interface/shared_bytes.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kadenzo
{
// Reads a song's MIDI file from bytes that come from outside (the network, a
// user's disk) into tracks whose timestamps are in seconds. Any thread; no
// shared state.
//
// - Bytes after the last track the header declares (a stray byte, extra or
//   unknown chunks) are ignored: the declared tracks are kept.
// - A file whose time division is 0 (or a SMPTE division with 0 frames or
//   subframes) is refused with one log line.
// - Channel events with a data byte of 0x80 or above are dropped, as are
//   tempo and time-signature events too short for their kind.
// - Ticks become seconds in O(events x log tempos).
class MidiFileReader
{
public:
    // True with `file` holding the tracks; false with `file` empty.
    static bool read(const SharedBytes& bytes, juce::MidiFile& file);

    // The number of leading bytes that hold the header and every chunk it
    // declares, or 0 when the header is unreadable or a declared chunk does
    // not fit.
    static size_t declaredLength(const uint8_t* data, size_t size);

    // Whether `m` is a meta event of `type` (0x51 tempo, 0x58 time signature).
    static bool isMeta(const juce::MidiMessage& m, int type);
};
} // namespace kadenzo
