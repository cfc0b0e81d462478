#include "interface/event_message.h"
#include "interface/kadenzo_interop_sender.h"

namespace kadenzo
{
void KadenzoInteropSender::postConnectedDevices()
{
    auto& handler = MidiDeviceHandler::getInstance();
    const juce::ScopedLock sl(handler.getDeviceLock());
    if (handler.getDevices().isEmpty())
        postLogMessage("No connected devices");
    else
        postLogMessage("Connected to " + handler.getDevices().getFirst()->getName());
}

void KadenzoInteropSender::postMidiDevices(juce::ReferenceCountedArray<MidiDeviceEntry> devices)
{
    if (devices.isEmpty())
    {
        EventMessage("handleAvailableMidiDevicesEmpty").post();
        return;
    }
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    for (int i = 0; i < devices.size(); ++i)
    {
        juce::DynamicObject::Ptr item = new juce::DynamicObject();
        item->setProperty("name", devices[i]->getName());
        item->setProperty("uuid", devices[i]->getSensorId());
        item->setProperty("identifier", devices[i]->getIdentifier());
        object->setProperty(juce::String(i), juce::var(item.get()));
    }
    EventMessage("handleAvailableMidiDevicesUpdated")
        .addString(juce::JSON::toString(juce::var(object.get()), true).toStdString())
        .post();
}

void KadenzoInteropSender::postBluetoothDevices()
{
    EventMessage("windowsDeviceEmpty").post();
}
} // namespace kadenzo
