#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kadenzo
{
// The drum pieces that the embedded sample set holds recordings of.
enum class DrumPiece
{
    kick,
    snare,
    rimshot,
    lowFloorTom,
    hiFloorTom,
    lowTom,
    hiTom,
    hiHatClosed,
    hiHatOpen,
    hiHatHalfOpen,
    hiHatPedal,
    ride,
    rideBell,
    china,
    crash1,
    crash2,
    crashRide,
    metronome,
    metronomeHigh
};

enum class SampleLibrary
{
    standard,
    jazz,
    click
};

// One recording of the embedded set: the sample path as the kit database
// stores it, the resource name the library finds it by, and what it sounds.
struct SampleDescription
{
    std::string path;
    std::string resourceName;
    SampleLibrary library;
    DrumPiece piece;
    int midiNote;
    int velocityMin;
    int velocityMax;
    int indexInLayer; // 0-based number of the recording among those of its layer
    int layerSize;    // recordings in its layer
};

// Turns a stored sample path into the resource name of the embedded set.
std::string resourceNameFromPath(const std::string& path);

// 32-bit name hash of the embedded table: h = h * 31 + signed byte.
std::uint32_t resourceNameHash(const char* name);

// The 244 Standard and 200 Jazz recordings, then the two metronome clicks.
const std::vector<SampleDescription>& sampleCatalogue();
} // namespace kadenzo
