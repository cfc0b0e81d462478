#pragma once

#include "devices/midi_port_system.h"

namespace kadenzo
{
// The system's MIDI ports through JUCE (the ALSA sequencer on Linux).
class JuceMidiPortSystem final : public MidiPortSystem
{
public:
    juce::Array<MidiPortInfo> getInputs() override;
    juce::Array<MidiPortInfo> getOutputs() override;
    std::unique_ptr<MidiInputPort> openInput(const juce::String& identifier,
                                             MidiInputPort::Callback* callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(const juce::String& identifier) override;
};
} // namespace kadenzo
