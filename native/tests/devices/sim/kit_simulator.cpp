/*
 * Plays a drum kit on a virtual port. hit() and pedal() each send one message on channel 10, while
 * the receiver appends whatever arrives to a list under the mutex; received() copies that list
 * under the same lock, so it may be called during a delivery.
 */
#include "kit_simulator.h"

namespace kadenzo::test
{
KitSimulator::KitSimulator(VirtualMidiPortSystem& ports, const juce::String& name,
                           const juce::String& identifier)
    : port(ports.addDevice(name, identifier))
{
    port->setReceiver(
        [this](const juce::MidiMessage& m)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            messages.push_back(m);
        });
}

KitSimulator::~KitSimulator()
{
    port->setReceiver(nullptr);
}

bool KitSimulator::hit(int note, int velocity)
{
    return port->send(juce::MidiMessage::noteOn(10, note, juce::uint8(velocity)));
}

bool KitSimulator::pedal(int value)
{
    return port->send(juce::MidiMessage::controllerEvent(10, 4, value));
}

std::vector<juce::MidiMessage> KitSimulator::received() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return messages;
}
} // namespace kadenzo::test
