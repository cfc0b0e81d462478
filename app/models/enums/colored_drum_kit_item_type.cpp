/*
 * Maps a drum pad to the values tied to it: a MIDI note through a switch, and a name key, colour
 * and icon through one table indexed by the enum value. The note lookup tolerates a value outside
 * the enumeration, while the table lookups do not, so a plain index has to pass through
 * coloredDrumKitItemTypeAt() first.
 */
#include "models/enums/colored_drum_kit_item_type.h"

namespace kadenzo
{

int generalMidiNote(ColoredDrumKitItemType type)
{
    switch (type)
    {
    case ColoredDrumKitItemType::crash1:
        return 49;
    case ColoredDrumKitItemType::closedHiHat:
        return 42;
    case ColoredDrumKitItemType::openHiHat:
        return 46;
    case ColoredDrumKitItemType::hiHatPedal:
        return 44;
    case ColoredDrumKitItemType::snare:
        return 38;
    case ColoredDrumKitItemType::kick:
        return 36;
    case ColoredDrumKitItemType::hiTom:
        return 50;
    case ColoredDrumKitItemType::lowTom:
        return 45;
    case ColoredDrumKitItemType::lowFloorTom:
        return 41;
    case ColoredDrumKitItemType::hiFloorTom:
        return 43;
    case ColoredDrumKitItemType::ride:
        return 51;
    case ColoredDrumKitItemType::china:
        return 52;
    case ColoredDrumKitItemType::crash2:
        return 57;
    }
    // Reached only by a value outside the enumeration, which then sounds as the snare.
    return 38;
}

namespace
{
struct Content
{
    // Not unique: crash1 and crash2 share "crash", so a pad cannot be found from this key.
    const char* nameKey;
    std::uint32_t color;
    const char* icon;
};

// In declaration order.
constexpr Content kContents[kColoredDrumKitItemTypeCount] = {
    {"crash", 0xFF7F7FDD, "crash-1"},
    {"closedHiHat", 0xFF7B00CC, "hi-hat-closed"},
    {"openHiHat", 0xFF7B00CC, "hi-hat-open"},
    {"hiHatPedal", 0xFFE58787, "hi-hat-pedal"},
    {"snare", 0xFF007FD5, "snare"},
    {"kick", 0xFF00D900, "kick"},
    {"highTom", 0xFFFFCE00, "high-tom"},
    {"lowTom", 0xFFFF9900, "low-tom"},
    {"lowFloorTom", 0xFFDE83DE, "low-floor-tom"},
    {"highFloorTom", 0xAFF64986, "high-floor-tom"},
    {"ride", 0xFF00D99F, "ride"},
    {"china", 0xFF30BE98, "china"},
    {"crash", 0xFF5555E7, "crash-2"},
};

// The enum value is the row number and is not checked, so a pad inserted into the enum needs its
// row at the same position.
const Content& content(ColoredDrumKitItemType type)
{
    return kContents[static_cast<int>(type)];
}
} // namespace

const char* coloredDrumKitItemNameKey(ColoredDrumKitItemType type)
{
    return content(type).nameKey;
}

std::uint32_t coloredDrumKitItemColor(ColoredDrumKitItemType type)
{
    return content(type).color;
}

QString coloredDrumKitItemIcon(ColoredDrumKitItemType type)
{
    return QStringLiteral("assets/images/highway/%1.png").arg(QLatin1String(content(type).icon));
}

std::optional<ColoredDrumKitItemType> coloredDrumKitItemTypeAt(int index)
{
    // The cast below is meaningful only for 0 to 12: 12 gives crash2, while 13 and -1 give none.
    if (index < 0 || index >= kColoredDrumKitItemTypeCount)
    {
        return std::nullopt;
    }
    return static_cast<ColoredDrumKitItemType>(index);
}

} // namespace kadenzo
