#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace kadenzo
{
struct MidiPortInfo
{
    juce::String name;
    juce::String identifier;
};

// An open MIDI input. Incoming messages reach its callback on a thread of the
// port's own, each with its arrival time stamp (seconds on the
// high-resolution millisecond counter).
class MidiInputPort
{
public:
    class Callback
    {
    public:
        virtual ~Callback() = default;
        virtual void handleIncomingMidiMessage(MidiInputPort* source, const juce::MidiMessage& message) = 0;
    };

    virtual ~MidiInputPort() = default;
    virtual juce::String getIdentifier() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// An open MIDI output; sending is immediate.
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
};

// The MIDI ports that the system offers.
class MidiPortSystem
{
public:
    virtual ~MidiPortSystem() = default;
    virtual juce::Array<MidiPortInfo> getInputs() = 0;
    virtual juce::Array<MidiPortInfo> getOutputs() = 0;
    // Null when the port cannot be opened.
    virtual std::unique_ptr<MidiInputPort> openInput(const juce::String& identifier,
                                                     MidiInputPort::Callback* callback) = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput(const juce::String& identifier) = 0;
};
} // namespace kadenzo
