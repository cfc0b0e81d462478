#pragma once

namespace kadenzo
{

// The pads of finger drumming, in declaration order.
enum class ColoredDrumKitItemType
{
    crash1,
    closedHiHat,
    openHiHat,
    hiHatPedal,
    snare,
    kick,
    hiTom,
    lowTom,
    lowFloorTom,
    hiFloorTom,
    ride,
    china,
    crash2,
};

// The General MIDI drum note that a press of the pad plays.
int generalMidiNote(ColoredDrumKitItemType type);

} // namespace kadenzo
