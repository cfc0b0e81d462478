#pragma once

#include <juce_core/juce_core.h>

namespace kadenzo
{
// Turns a kit layout into the pad zones of the connected sensors.
class DrumKitConfigurator
{
public:
    void setupDrumKit(const juce::String& kitJson, const juce::String& sensorId);
};
} // namespace kadenzo
