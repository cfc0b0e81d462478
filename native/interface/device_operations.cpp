#include "interface/user_action_handler.h"

namespace kadenzo
{
void UserActionHandler::startBluetoothDiscovery()
{
    if (sender != nullptr)
        sender->postBluetoothDevices();
    discoveryActive = true;
    if (!isTimerRunning())
        startTimer(1000);
}

void UserActionHandler::stopBluetoothDiscovery()
{
    if (isTimerRunning())
        stopTimer();
    discoveryActive = false;
}

void UserActionHandler::connectToWindowsBluetoothSensor(const juce::String& name,
                                                        const juce::String& identifier)
{
    MidiDeviceHandler::getInstance().connectDevice(name, identifier);
}

void UserActionHandler::disconnectToWindowsBluetoothSensor(const juce::String& name,
                                                           const juce::String& identifier)
{
    MidiDeviceHandler::getInstance().disconnectDevice(name, identifier);
}

void UserActionHandler::connectToRawBLE()
{
    MidiDeviceHandler::getInstance();
}

void UserActionHandler::stopRequestingDevices()
{
    auto& handler = MidiDeviceHandler::getInstance();
    juce::ReferenceCountedArray<MidiDeviceEntry> snapshot;
    {
        const juce::ScopedLock sl(handler.getDeviceLock());
        snapshot = handler.getDevices();
    }
    if (snapshot.isEmpty() && sender != nullptr)
        sender->postDevicesEmpty();
}

// Second-generation sets answer with their device information; their
// handler belongs to the VX2 protocol.
void UserActionHandler::updateDeviceInformation()
{
    // Every idle, confirmed second-generation set is asked for its device
    // records; a set in the middle of a hello or a session request is skipped.
    auto& handler = MidiDeviceHandler::getInstance();
    const juce::ScopedLock sl(handler.getDeviceLock());
    for (auto* entry : handler.getDevices())
        if (entry->isVX2() && entry->getV2Handler().isConfirmed())
            entry->getV2Handler().requestDeviceInformationRefresh();
}

void UserActionHandler::sendMessage()
{
    if (sender != nullptr)
        sender->postConnectedDevices();
}
} // namespace kadenzo
