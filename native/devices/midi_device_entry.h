#pragma once

#include <juce_core/juce_core.h>

namespace kadenzo
{
// One connected MIDI port pair with its sensor state; reference-counted so
// that messages and callbacks can keep the entry they came from.
class MidiDeviceEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceEntry>;

    MidiDeviceEntry(juce::String name, juce::String identifier);

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getIdentifier() const noexcept { return identifier; }

    // The sensor id shown to the app module; empty for plain MIDI devices.
    juce::String getSensorId() const { return sensorId; }

private:
    juce::String name;
    juce::String identifier;
    juce::String sensorId;
};
} // namespace kadenzo
