#pragma once

#include "devices/virtual_midi_port_system.h"

#include <mutex>
#include <vector>

namespace kadenzo::test
{
// A plain electronic drum kit on a virtual port: notes on channel 10, the
// hi-hat pedal as controller 4, and no answer to any SysEx.
class KitSimulator
{
public:
    KitSimulator(VirtualMidiPortSystem& ports, const juce::String& name, const juce::String& identifier);
    // The port outlives the simulator, and the handler's thread may still
    // send to it: the receiver goes first, waiting out a delivery under way.
    ~KitSimulator();

    bool hit(int note, int velocity);
    bool pedal(int value);

    // What the application sent to the kit.
    std::vector<juce::MidiMessage> received() const;

    VirtualMidiDevice& device() { return *port; }

private:
    VirtualMidiDevice::Ptr port;
    mutable std::mutex mutex;
    std::vector<juce::MidiMessage> messages;
};
} // namespace kadenzo::test
