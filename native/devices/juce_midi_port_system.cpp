/*
 * Opens the system's MIDI ports through JUCE and wraps them in the program's own port interfaces.
 * Listing goes through one ALSA sequencer client made in the constructor and kept until
 * destruction, while opening goes to JUCE by identifier. An input starts silent and delivers
 * messages to its callback once started.
 */
#include "devices/juce_midi_port_system.h"

#include "devices/alsa_sequencer_ports.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace kadenzo
{
namespace
{
class JuceInputPort final : public MidiInputPort, private juce::MidiInputCallback
{
public:
    JuceInputPort(const juce::String& identifier, Callback* callback) : callback(callback)
    {
        // JUCE returns null if the device can't be opened, and the other methods use input
        // unchecked, so isOpen must be true before the port is handed out.
        input = juce::MidiInput::openDevice(identifier, this);
    }
    bool isOpen() const { return input != nullptr; }

    juce::String getIdentifier() const override { return input->getIdentifier(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        callback->handleIncomingMidiMessage(this, message);
    }

    // Not owned: it must outlive this port, since JUCE may deliver messages until the port is
    // stopped or closed.
    Callback* callback;
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutputPort final : public MidiOutputPort
{
public:
    explicit JuceOutputPort(std::unique_ptr<juce::MidiOutput> output) : output(std::move(output)) {}
    void sendMessageNow(const juce::MidiMessage& message) override { output->sendMessageNow(message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

JuceMidiPortSystem::JuceMidiPortSystem() : sequencer(std::make_unique<AlsaSequencerPorts>()) {}

JuceMidiPortSystem::~JuceMidiPortSystem() = default;

juce::Array<MidiPortInfo> JuceMidiPortSystem::getInputs()
{
    // If the sequencer gives no list, the result is an empty array.
    return sequencer->list(true).value_or(juce::Array<MidiPortInfo>());
}

juce::Array<MidiPortInfo> JuceMidiPortSystem::getOutputs()
{
    return sequencer->list(false).value_or(juce::Array<MidiPortInfo>());
}

std::unique_ptr<MidiInputPort> JuceMidiPortSystem::openInput(const juce::String& identifier,
                                                             MidiInputPort::Callback* callback)
{
    auto port = std::make_unique<JuceInputPort>(identifier, callback);
    // A failed open becomes null here, so callers never receive a port without a device.
    if (!port->isOpen())
        return nullptr;
    return port;
}

std::unique_ptr<MidiOutputPort> JuceMidiPortSystem::openOutput(const juce::String& identifier)
{
    auto output = juce::MidiOutput::openDevice(identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceOutputPort>(std::move(output));
}
} // namespace kadenzo
