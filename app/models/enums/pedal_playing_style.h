#pragma once

#include "models/enums/pedal_heel_position.h"

#include <array>

namespace kadenzo
{

// How hard the foot sensors are played; the index is what is stored.
enum class PedalPlayingStyle
{
    soft,
    medium,
    hard,
};

namespace PedalPlayingStyleContent
{
// The three parameters the foot sensor gets for a style and heel position.
inline std::array<int, 3> getPreset(PedalPlayingStyle style, PedalHeelPosition heel)
{
    if (heel == PedalHeelPosition::up)
    {
        switch (style)
        {
        case PedalPlayingStyle::soft:
            return {22, 33, 30};
        case PedalPlayingStyle::medium:
            return {68, 102, 30};
        case PedalPlayingStyle::hard:
            return {130, 155, 30};
        }
    }
    switch (style)
    {
    case PedalPlayingStyle::soft:
        return {66, 34, 30};
    case PedalPlayingStyle::medium:
        return {121, 52, 30};
    case PedalPlayingStyle::hard:
        break;
    }
    return {153, 116, 30};
}
} // namespace PedalPlayingStyleContent

} // namespace kadenzo
