#pragma once

namespace kadenzo
{

// The kind of a kit piece, read from its sound name.
enum class DrumKitItemType
{
    crash1,
    hiHat,
    snare,
    kick,
    hiTom,
    lowTom,
    lowFloorTom,
    ride,
};

} // namespace kadenzo
