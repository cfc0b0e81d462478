#pragma once

#include "devices/virtual_midi_device.h"

#include <functional>

namespace kadenzo
{
// In-process MIDI ports: every added device offers one input and one output
// under its identifier. Tests and device simulators use them.
class VirtualMidiPortSystem final : public MidiPortSystem
{
public:
    // Called inside every open, before the port exists; returning false makes
    // the open fail. Lets tests hold an open up or move their clock.
    using OpenHook = std::function<bool(const juce::String& identifier, bool isInput)>;

    VirtualMidiDevice::Ptr addDevice(const juce::String& name, const juce::String& identifier);
    void removeDevice(const juce::String& identifier);
    void setOpenHook(OpenHook hook);

    juce::Array<MidiPortInfo> getInputs() override;
    juce::Array<MidiPortInfo> getOutputs() override;
    std::unique_ptr<MidiInputPort> openInput(const juce::String& identifier,
                                             MidiInputPort::Callback* callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(const juce::String& identifier) override;

private:
    VirtualMidiDevice::Ptr find(const juce::String& identifier);
    bool runHook(const juce::String& identifier, bool isInput);

    std::mutex mutex;
    juce::ReferenceCountedArray<VirtualMidiDevice> devices;
    OpenHook openHook;
};
} // namespace kadenzo
