#pragma once

#include <QString>

#include <cstdint>
#include <optional>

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

constexpr int kColoredDrumKitItemTypeCount = 13;

// The General MIDI drum note that a press of the pad plays.
int generalMidiNote(ColoredDrumKitItemType type);
// The key of the pad's name in the text tables ("crash", "closedHiHat", ...).
const char* coloredDrumKitItemNameKey(ColoredDrumKitItemType type);
// The pad's colour, 0xAARRGGBB.
std::uint32_t coloredDrumKitItemColor(ColoredDrumKitItemType type);
// The pad's icon asset: "assets/images/highway/<icon>.png".
QString coloredDrumKitItemIcon(ColoredDrumKitItemType type);
// The value of an index; none outside the enumeration.
std::optional<ColoredDrumKitItemType> coloredDrumKitItemTypeAt(int index);

} // namespace kadenzo
