#pragma once

#include <QString>

namespace kadenzo
{

// Where a drum hit came from, as the drum-hit usage event writes it.
enum class DrumHitLocation
{
    stick,
    foot,
    manual,
};

// The bare word of the value: "stick", "foot" or "manual".
inline QString drumHitLocationName(DrumHitLocation location)
{
    switch (location)
    {
    case DrumHitLocation::stick:
        return QStringLiteral("stick");
    case DrumHitLocation::foot:
        return QStringLiteral("foot");
    case DrumHitLocation::manual:
        break;
    }
    return QStringLiteral("manual");
}

} // namespace kadenzo
