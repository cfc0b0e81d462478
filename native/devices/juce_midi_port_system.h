#pragma once

#include "devices/midi_port_system.h"

#include <memory>

namespace kadenzo
{
class AlsaSequencerPorts;

// The system's MIDI ports through JUCE (the ALSA sequencer on Linux). The
// lists come from a sequencer client that stays open, since devices are
// listed every half second while discovery runs.
class JuceMidiPortSystem final : public MidiPortSystem
{
public:
    JuceMidiPortSystem();
    ~JuceMidiPortSystem() override;

    juce::Array<MidiPortInfo> getInputs() override;
    juce::Array<MidiPortInfo> getOutputs() override;
    std::unique_ptr<MidiInputPort> openInput(const juce::String& identifier,
                                             MidiInputPort::Callback* callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(const juce::String& identifier) override;

private:
    std::unique_ptr<AlsaSequencerPorts> sequencer;
};
} // namespace kadenzo
