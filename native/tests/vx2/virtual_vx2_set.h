#pragma once

#include "devices/virtual_midi_port_system.h"
#include "manual_scheduler.h"
#include "scripted_vx2_set.h"

#include <functional>
#include <mutex>

namespace kadenzo::test
{
// A scripted second-generation set behind a virtual MIDI port: the frames
// the application sends are unpacked and played to the script, and the
// script's answers go back packed on the port at once. The script's clock
// follows the wall clock, so the times of what it received can be compared.
class VirtualVx2Set
{
public:
    VirtualVx2Set(VirtualMidiPortSystem& ports, const juce::String& name, const juce::String& identifier);
    ~VirtualVx2Set();

    // Changes the script's switches under the set's lock.
    void script(const std::function<void(ScriptedVx2Set&)>& edit);

    // Payloads received with this first byte; times in ms since the set was
    // created.
    std::vector<ScriptedVx2Set::Sent> sentWithId(uint8_t id) const;
    size_t receivedCount() const;

    // One payload of the set, sent unasked.
    bool send(const Bytes& payload);

    // Delivers the script's answers that are due by the wall clock. Answers
    // of no delay go at once; later ones (the firmware answers, after
    // `firmwareLatencyMs`) wait for this or for the next message received.
    void advanceToNow();

    VirtualMidiDevice& device() { return *port; }

private:
    void onMessage(const juce::MidiMessage& message);
    // The script's clock moved to the wall clock; callers hold the lock.
    void advanceLocked();

    VirtualMidiDevice::Ptr port;
    const double startedAt;
    mutable std::mutex mutex;
    ManualScheduler scheduler;
    double scriptStart = 0;
    ScriptedVx2Set set{scheduler};
};
} // namespace kadenzo::test
