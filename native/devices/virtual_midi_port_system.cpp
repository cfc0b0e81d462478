/*
 * Keeps a list of in-process devices and opens ports on them by identifier. An open runs the hook
 * first, then looks the device up, then builds a port that holds its own reference to it. A port
 * therefore keeps working with its device after removeDevice() has taken that device off the list.
 * One mutex guards both the list and the hook.
 */
#include "devices/virtual_midi_port_system.h"

namespace kadenzo
{
namespace
{
class VirtualOutputPort final : public MidiOutputPort
{
public:
    explicit VirtualOutputPort(VirtualMidiDevice::Ptr device) : device(std::move(device)) {}
    void sendMessageNow(const juce::MidiMessage& message) override
    {
        // Runs the device's receiver before returning; nothing is queued in this direction.
        device->receiveFromApplication(message);
    }

private:
    VirtualMidiDevice::Ptr device;
};
} // namespace

VirtualMidiDevice::Ptr VirtualMidiPortSystem::addDevice(const juce::String& name,
                                                        const juce::String& identifier)
{
    VirtualMidiDevice::Ptr device = new VirtualMidiDevice(name, identifier);
    const std::lock_guard<std::mutex> lock(mutex);
    // Duplicate identifiers are accepted: find() then returns the one added first, while
    // removeDevice() takes out every match.
    devices.add(device);
    return device;
}

void VirtualMidiPortSystem::removeDevice(const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // Walks backwards so that a removal does not shift the entries still to be checked.
    for (int i = devices.size(); --i >= 0;)
        if (devices.getUnchecked(i)->getIdentifier() == identifier)
            devices.remove(i);
}

void VirtualMidiPortSystem::setOpenHook(OpenHook hook)
{
    const std::lock_guard<std::mutex> lock(mutex);
    openHook = std::move(hook);
}

juce::Array<MidiPortInfo> VirtualMidiPortSystem::getInputs()
{
    const std::lock_guard<std::mutex> lock(mutex);
    juce::Array<MidiPortInfo> ports;
    for (auto* device : devices)
        ports.add({device->getName(), device->getIdentifier()});
    return ports;
}

juce::Array<MidiPortInfo> VirtualMidiPortSystem::getOutputs()
{
    // Each device offers both directions, so the lists are equal. getInputs() takes the mutex
    // itself, which must not be held already.
    return getInputs();
}

VirtualMidiDevice::Ptr VirtualMidiPortSystem::find(const juce::String& identifier)
{
    // The counted pointer is made before the lock is released, so a removal on another thread
    // cannot destroy the device in between.
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto* device : devices)
        if (device->getIdentifier() == identifier)
            return device;
    return nullptr;
}

bool VirtualMidiPortSystem::runHook(const juce::String& identifier, bool isInput)
{
    OpenHook hook;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Copied so that the hook runs unlocked: it may block, or call addDevice() or
        // removeDevice(), without a deadlock.
        hook = openHook;
    }
    return !hook || hook(identifier, isInput);
}

std::unique_ptr<MidiInputPort> VirtualMidiPortSystem::openInput(const juce::String& identifier,
                                                                MidiInputPort::Callback* callback)
{
    // The lookup comes after the hook, so a device that the hook adds or removes counts for this
    // very open. The hook also runs for unknown identifiers.
    if (!runHook(identifier, true))
        return nullptr;
    auto device = find(identifier);
    if (device == nullptr || callback == nullptr)
        return nullptr;
    return std::make_unique<VirtualMidiDevice::InputLink>(device, callback);
}

std::unique_ptr<MidiOutputPort> VirtualMidiPortSystem::openOutput(const juce::String& identifier)
{
    if (!runHook(identifier, false))
        return nullptr;
    auto device = find(identifier);
    if (device == nullptr)
        return nullptr;
    return std::make_unique<VirtualOutputPort>(device);
}
} // namespace kadenzo
