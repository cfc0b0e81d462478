/*
 * Reports devices to the app module as a log line about the first connected one, as a single JSON
 * event for a given list, or as one event per input port. The first and last read the handler's
 * list under its lock. The port report copies that list and posts after releasing the lock.
 */
#include "interface/event_message.h"
#include "interface/kadenzo_interop_sender.h"

namespace kadenzo
{
namespace
{
// The space after the number is part of the match, so "VX2 A" passes and "VX2:A" does not.
bool isSensorName(const juce::String& name)
{
    const auto trimmed = name.trimStart();
    return trimmed.contains("VX1 ") || trimmed.contains("VX2 ");
}

// The identifier under which an offered input counts as a connected sensor.
juce::String connectedText(const MidiPortInfo& port,
                           const juce::ReferenceCountedArray<MidiDeviceEntry>& entries)
{
    for (auto* entry : entries)
    {
        if (entry->getIdentifier() != port.identifier)
            continue;
        const auto name = entry->getName().trimStart();
        // These names count only once the hardware text is known. The form with a colon is
        // accepted here, unlike in isSensorName().
        if ((name.contains("VX1 ") || name.contains("VX2 ") || name.contains("VX2:")) &&
            entry->getHardware().isNotEmpty())
            return entry->getIdentifier();
        // For this name the hardware text is not required.
        if (name.contains("Volantix"))
            return entry->getIdentifier();
    }
    return {};
}
} // namespace

void KadenzoInteropSender::postConnectedDevices()
{
    auto& handler = MidiDeviceHandler::getInstance();
    const juce::ScopedLock sl(handler.getDeviceLock());
    if (handler.getDevices().isEmpty())
        postLogMessage("No connected devices");
    else
    {
        const auto first = handler.getDevices().getFirst();
        postLogMessage("Connected to " + first->getName());
        if (first->isVX2() && first->getV2Handler().isConfirmed())
            first->getV2Handler().addListener(this);
    }
}

void KadenzoInteropSender::postMidiDevices(juce::ReferenceCountedArray<MidiDeviceEntry> devices)
{
    for (int i = 0; i < devices.size(); ++i)
    {
        auto* entry = devices.getObjectPointerUnchecked(i);
        if (entry->getName() == "Network Session 1" ||
            (isSensorName(entry->getName()) && entry->getHardware().isEmpty()))
        {
            // Changes only this method's own array; the caller's list keeps the entry.
            devices.remove(i);
            break;
        }
    }
    if (devices.isEmpty())
    {
        EventMessage("handleAvailableMidiDevicesEmpty").post();
        return;
    }
    // The devices become an object keyed by position, not a JSON array: two devices give the keys
    // "0" and "1".
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    for (int i = 0; i < devices.size(); ++i)
    {
        auto* entry = devices.getObjectPointerUnchecked(i);
        juce::DynamicObject::Ptr item = new juce::DynamicObject();
        item->setProperty("name", entry->getName());
        item->setProperty("uuid", entry->getSensorId());
        item->setProperty("identifier", entry->getIdentifier());
        item->setProperty("battery", entry->getBattery());
        item->setProperty("placement", entry->isFoot());
        item->setProperty("firmware", entry->getFirmware());
        item->setProperty("hardware", entry->getHardware());
        object->setProperty(juce::String(i), juce::var(item.get()));
    }
    EventMessage("handleAvailableMidiDevicesUpdated")
        .addString(juce::JSON::toString(juce::var(object.get()), true).toStdString())
        .post();
}

void KadenzoInteropSender::postBluetoothDevices()
{
    auto& handler = MidiDeviceHandler::getInstance();
    // Queried before the lock is taken, so other users of the device list do not wait for it.
    const auto inputs = handler.getPortSystem().getInputs();
    juce::ReferenceCountedArray<MidiDeviceEntry> snapshot;
    {
        const juce::ScopedLock sl(handler.getDeviceLock());
        // Needs the lock because it changes the list, and comes before the copy so that the
        // snapshot reflects the removal.
        handler.removeVanishedDevices(inputs);
        // The copy holds a reference to each entry, which keeps the entries alive after the lock
        // is released.
        snapshot = handler.getDevices();
    }
    if (inputs.isEmpty())
    {
        EventMessage("windowsDeviceEmpty").post();
        return;
    }
    // Each event repeats the total, so three inputs give three events that each carry 3. The last
    // text is empty for a port that does not count as connected.
    for (const auto& port : inputs)
        EventMessage("windowsDeviceListUpdated")
            .addInt32(int32_t(inputs.size()))
            .addString(port.name.toStdString())
            .addString(port.identifier.toStdString())
            .addString(connectedText(port, snapshot).toStdString())
            .post();
}
} // namespace kadenzo
