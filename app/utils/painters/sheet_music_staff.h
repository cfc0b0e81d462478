#pragma once

#include "utils/painters/sheet_music_notes.h"
#include "utils/painters/sheet_music_values.h"

#include <cstdint>
#include <vector>

// What the parts of the notation inside the bars share (SheetMusicNotes:
// the bar, its dynamics and tuplets; SheetMusicItemDrawing: one item of a
// bar; SheetMusicBeams: its flags and beams): the items and the staff's
// measures. UI thread.

namespace kadenzo
{

// One item of the bar being drawn, with what the passes ask of it often.
struct SheetMusicNotes::Note
{
    const SheetMusicItem* item = nullptr;
    int listIndex = 0; // in the whole item list
    double step = 0.0; // staff step of a note
    bool isNote() const { return item->isNote(); }
    double position() const { return item->position; }
    double duration() const { return item->duration; }
    int beat() const { return item->beat; }
};

namespace SheetMusicStaff
{

// The drums written with a cross head (hi-hats and cymbals).
inline bool isCross(std::int64_t note)
{
    switch (note)
    {
    case 42:
    case 44:
    case 46:
    case 49:
    case 51:
    case 52:
    case 53:
    case 57:
        return true;
    default:
        return false;
    }
}

// Values rounded to two and four places, as the values are compared.
inline double r2(double v)
{
    return SheetMusicValues::doublePrecision(2, v);
}

inline double r4(double v)
{
    return SheetMusicValues::doublePrecision(4, v);
}

// Two times (in whole notes) within a hundredth of each other.
inline bool near(double a, double b)
{
    return a > b - 0.01 && a < b + 0.01;
}

// Note values, in whole notes, and the triplet values as parts of a whole.
inline constexpr double kHalfNote = 0.5;
inline constexpr double kQuarterNote = 0.25;
inline constexpr double kEighthNote = 0.125;
inline constexpr double kSixteenthNote = 0.0625;
inline constexpr double kHalfBeatsPerWhole = 8.0;
inline constexpr double kTripletQuartersPerWhole = 6.0;
inline constexpr double kTripletEighthsPerWhole = 12.0;
inline constexpr double kTripletSixteenthsPerWhole = 24.0;
inline constexpr double kTripletThirtySecondsPerWhole = 48.0;
inline constexpr double kDurationTolerance = 0.0001;
inline constexpr double kShortValueTolerance = 0.01;

// A bar's items spread over 24 slots of 20 pixels, whatever its signature.
inline constexpr double kSlotsPerBar = 24.0;
inline constexpr double kSlotWidth = 20.0;
inline constexpr double kFirstSlotX = 55.0; // the first head's left edge from the bar's origin

// Heights from the row's top: the staff's middle line, and a staff step
// (half a line spacing) further down.
inline constexpr double kMiddleLineY = 84.0;
inline constexpr double kStepHeight = 10.0;
inline constexpr double kSecondInterval = 0.5; // in staff steps: a second, heads side by side
inline constexpr double kSecondShift = 12.0;   // the head moved aside for each second in the chord
inline constexpr double kCrossHeadLift = 5.0;  // the stem of a cross head ends above its middle
inline constexpr double kMarkY = 38.0;         // accents and hi-hat marks above the staff

// Rests, ghost parentheses and dots, from the head's left edge and middle.
inline constexpr double kShortRestShift = 5.0;
inline constexpr double kLongRestShift = 30.0;
inline constexpr double kGhostShiftX = 11.5;
inline constexpr double kGhostShiftY = 7.0;
inline constexpr double kDotShiftX = 9.0;
inline constexpr double kDotShiftY = 2.0;

// Velocities that mark a ghost note and an accent, and the hi-hat's notes.
inline constexpr std::int64_t kGhostVelocity = 50;
inline constexpr std::int64_t kAccentVelocity = 100;
inline constexpr std::int64_t kClosedHiHat = 42;
inline constexpr std::int64_t kPedalHiHat = 44;
inline constexpr std::int64_t kOpenHiHat = 46;

// Stems and beams: x from the head's left edge, y from the row's top.
inline constexpr double kStemX = 5.0;
inline constexpr double kStemTopY = 5.0;
inline constexpr double kStemLength = 30.0;
inline constexpr double kStemOverlap = 4.0; // the stem reaches into the head and the beam
inline constexpr double kBeamStartX = 4.5;
inline constexpr double kBeamY = 54.0;
inline constexpr double kSecondBeamY = 60.0;
inline constexpr double kThirdBeamY = 66.0;
inline constexpr double kSecondBeamDepth = 5.0;
inline constexpr double kThirdBeamDepth = 10.0;
inline constexpr double kPrimaryBeamStartTrim = 0.75; // left of the stem
inline constexpr double kPrimaryBeamEndX = 5.75;      // from the last head's left edge
inline constexpr double kBeamEndX = 5.5;              // the lower beams' end from the last head's left edge
inline constexpr double kBackStubX = 5.5;             // a stub back to the left ends there
inline constexpr double kRightStubX = 16.0;
inline constexpr double kLeftStubX = -4.0;
inline constexpr double kStubTrim = 1.5;
inline constexpr double kHalfBeatStubX = 14.5;
inline constexpr double kBridgeStartX = 3.5;
inline constexpr double kBridgeEndX = 55.0;
// Flags: up from the row's top; the lower ones are set right of the stem.
inline constexpr double kFlagY = 29.0;
inline constexpr double kSecondFlagY = 20.0;
inline constexpr double kThirdFlagY = 10.0;
inline constexpr double kLowerFlagX = 6.0;

} // namespace SheetMusicStaff

} // namespace kadenzo
