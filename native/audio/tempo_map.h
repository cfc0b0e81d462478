#pragma once

#include <vector>

namespace kadenzo
{
// One tempo change of a song, time in seconds.
struct TempoEntry
{
    double time = 0.0;
    double beatsPerMinute = 120.0;
};

// One time-signature change of a song, time in seconds.
struct TimeSignatureEntry
{
    double time = 0.0;
    int numerator = 4;
    int denominator = 4;
};

using TempoList = std::vector<TempoEntry>;
using TimeSignatureList = std::vector<TimeSignatureEntry>;
} // namespace kadenzo
