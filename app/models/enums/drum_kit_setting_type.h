#pragma once

namespace kadenzo
{

// The playing switches of a kit.
enum class DrumKitSettingType
{
    handedness,
    hiHatGesture,
    snareGesture,
    rideGesture,
};

} // namespace kadenzo
