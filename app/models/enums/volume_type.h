#pragma once

namespace kadenzo
{

// The five playback channels. The index is the channel number of the native
// `setVolume` operation.
enum class VolumeType
{
    vocalTrack = 0,
    instrumentalTrack = 1,
    metronome = 2,
    drums = 3,
    drumsPlayback = 4,
};

constexpr int kVolumeTypeCount = 5;

constexpr int volumeTypeIndex(VolumeType type)
{
    return int(type);
}

} // namespace kadenzo
