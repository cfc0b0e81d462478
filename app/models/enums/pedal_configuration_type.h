#pragma once

namespace kadenzo
{

// A pedal setting that has an explanation sheet. No page shows a title for
// doubleHitPrevention.
enum class PedalConfigurationType
{
    heelPosition,
    pedalPlayingStyle,
    doubleHitPrevention,
};

} // namespace kadenzo
