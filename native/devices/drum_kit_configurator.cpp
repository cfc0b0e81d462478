#include "devices/drum_kit_configurator.h"

namespace kadenzo
{
void DrumKitConfigurator::setupDrumKit(const juce::String&, const juce::String&) {}
} // namespace kadenzo
