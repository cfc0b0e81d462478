/*
 * Gives the pads of a built-in kit as a flat list of 16, four to a row, and mirrors it for
 * left-handed players. getPads holds the right-handed grids, and getFingerDrummingPads works on
 * its own copy of one.
 */
#include "models/classes/finger_drumming_layout.h"

#include <algorithm>

namespace kadenzo::FingerDrummingLayout
{

namespace
{
using T = ColoredDrumKitItemType;
// An empty place still takes up a position, which keeps the later pads in their columns.
constexpr FingerDrummingPad none = std::nullopt;
} // namespace

QVector<FingerDrummingPad> getPads(int kitIndex)
{
    // The cases are positions in the kit list, so reordering that list means renumbering them.
    // Kits 0 and 4 share one grid.
    switch (kitIndex)
    {
    case 0:
    case 4:
        return {T::hiTom,      T::hiTom,       T::lowTom,      T::lowTom,      //
                T::openHiHat,  T::closedHiHat, T::closedHiHat, T::lowFloorTom, //
                T::hiHatPedal, T::snare,       T::snare,       T::lowFloorTom, //
                T::crash1,     T::kick,        T::kick,        T::ride};
    case 1:
        return {none,          none,           none,           none, //
                T::openHiHat,  T::closedHiHat, T::closedHiHat, none, //
                T::hiHatPedal, T::snare,       T::snare,       none, //
                none,          T::kick,        T::kick,        none};
    case 2:
        return {T::crash1,     T::lowTom,      none,           T::ride,        //
                T::openHiHat,  T::closedHiHat, T::closedHiHat, T::hiFloorTom,  //
                T::hiHatPedal, T::snare,       T::snare,       T::lowFloorTom, //
                none,          T::kick,        T::kick,        T::crash2};
    case 3:
        return {T::crash1,     T::hiTom,       T::lowTom,      T::ride,        //
                T::openHiHat,  T::closedHiHat, T::closedHiHat, T::hiFloorTom,  //
                T::hiHatPedal, T::snare,       T::snare,       T::lowFloorTom, //
                T::china,      T::kick,        T::kick,        T::crash2};
    default:
        return {};
    }
}

QVector<FingerDrummingPad> getFingerDrummingPads(int kitIndex, bool leftHanded)
{
    QVector<FingerDrummingPad> pads = getPads(kitIndex);
    if (leftHanded)
    {
        // Mirrors columns but leaves the row order alone: the top row of kit 2, crash1, lowTom,
        // none, ride, becomes ride, none, lowTom, crash1. An empty list skips the loop.
        for (qsizetype row = 0; row + 4 <= pads.size(); row += 4)
        {
            std::reverse(pads.begin() + row, pads.begin() + row + 4);
        }
    }
    return pads;
}

} // namespace kadenzo::FingerDrummingLayout
