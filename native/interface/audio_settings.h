#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace kadenzo
{
// One device type with the names of its output devices, in the type's order.
struct DeviceTypeOutputs
{
    juce::String typeName;
    juce::StringArray outputNames;
};

// A device name as an item of the comma-joined report: "\" becomes "\\" and
// "," becomes "\," (ALSA names contain ", "); other names are unchanged.
juce::String escapedListItem(const juce::String& name);

// The two texts of the audio-settings report: the current output device
// followed by every type's outputs (so the current one appears twice and a
// type without outputs leaves an empty item), and the current buffer size
// followed by the offered ones. Device names are escaped; empty items at the
// end are left out.
std::pair<juce::String, juce::String> audioSettingsTexts(const juce::String& currentDevice,
                                                         const std::vector<DeviceTypeOutputs>& types,
                                                         int currentBufferSize,
                                                         const juce::Array<int>& offeredBufferSizes);

// The device type `selectAudioSetup` makes current. The app module names the
// Windows types; each maps to a Linux type, which counts as present when it
// offers the requested output device:
//   ASIO (requested name contains "ASIO")  -> JACK
//   Windows Audio (Low Latency Mode)       -> JACK
//   Windows Audio                          -> ALSA
//   DirectSound                            -> ALSA
// then the first type, and "ALSA" when there is none.
juce::String chooseDeviceType(const std::vector<DeviceTypeOutputs>& types,
                              const juce::String& requestedDevice);
} // namespace kadenzo
