#include "devices/midi_device_handler.h"

namespace kadenzo
{
MidiDeviceHandler& MidiDeviceHandler::getInstance()
{
    // Lives until the process ends, like the ports it holds.
    static auto* instance = new MidiDeviceHandler();
    return *instance;
}

void MidiDeviceHandler::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void MidiDeviceHandler::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

MidiDeviceEntry::Ptr MidiDeviceHandler::getDeviceEntry(const juce::String& name)
{
    const juce::ScopedLock sl(deviceLock);
    for (auto* entry : devices)
        if (entry->getName() == name)
            return entry;
    return nullptr;
}
} // namespace kadenzo
