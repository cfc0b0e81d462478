#pragma once

namespace kadenzo
{

// The sections of the audio settings page, in page order.
enum class AudioSettingsItem
{
    audioOutputDevice,
    bufferSize,
    latency,
};

} // namespace kadenzo
