#pragma once

#include "devices/midi_port_system.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kadenzo
{
// The far end of one in-process MIDI port pair: what a device sends reaches
// the open input port on that port's callback thread, and what the
// application sends on the output reaches the device's receiver.
class VirtualMidiDevice : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<VirtualMidiDevice>;
    using Receiver = std::function<void(const juce::MidiMessage&)>;

    VirtualMidiDevice(juce::String name, juce::String identifier);
    ~VirtualMidiDevice() override;

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getIdentifier() const noexcept { return identifier; }

    // Device -> application. Dropped when no input is open and started.
    // Returns whether the message was accepted.
    bool send(const juce::MidiMessage& message);

    // Application -> device; called on the sending thread.
    void setReceiver(Receiver receiver);

    // Whether an input port of the application is open on this device.
    bool isInputOpen() const;

    // Used by the virtual ports.
    class InputLink;
    void attach(InputLink* link);
    void detach(InputLink* link);
    void receiveFromApplication(const juce::MidiMessage& message);

private:
    const juce::String name;
    const juce::String identifier;
    mutable std::mutex linkMutex;
    InputLink* link = nullptr;
    std::mutex receiverMutex;
    Receiver receiver;
};

// The open input port's side: a queue drained by the port's callback thread.
class VirtualMidiDevice::InputLink final : public MidiInputPort
{
public:
    InputLink(VirtualMidiDevice::Ptr device, Callback* callback);
    ~InputLink() override;

    juce::String getIdentifier() const override { return device->getIdentifier(); }
    void start() override;
    void stop() override;

    bool push(const juce::MidiMessage& message);

private:
    void run();

    VirtualMidiDevice::Ptr device;
    Callback* callback;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<juce::MidiMessage> queue;
    bool started = false;
    bool quit = false;
    std::thread thread;
};
} // namespace kadenzo
