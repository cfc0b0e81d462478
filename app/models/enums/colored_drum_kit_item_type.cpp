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
    return 38;
}

} // namespace kadenzo
