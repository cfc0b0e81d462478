#pragma once

#include <cstdint>

namespace kadenzo
{

// The drum-note tables of play-along: which played notes are judged, the
// highway lane of a note and its display colours. Pure functions.
namespace DrumNotes
{

// Song notes up to 29 are structure markers; playable drum notes are above.
inline bool isPlayable(std::int64_t note)
{
    return note > 29;
}

// Kick, snare, toms, hi-hat (closed, pedal, open), crash, ride and bell.
bool isJudged(std::int64_t note);

// The highway lane 0 to 7; every note not listed is lane 0.
std::int64_t laneOf(std::int64_t note);

// ARGB; transparent white for notes without a piece.
std::uint32_t colorOf(std::int64_t note);
// The darker colour drawn for hard velocities.
std::uint32_t hardColorOf(std::int64_t note);

} // namespace DrumNotes

} // namespace kadenzo
