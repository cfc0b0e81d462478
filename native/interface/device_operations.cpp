#include "interface/user_action_handler.h"

namespace kadenzo
{
void UserActionHandler::startBluetoothDiscovery()
{
    discoveryActive = true;
    startTimer(1000);
}

void UserActionHandler::stopBluetoothDiscovery()
{
    discoveryActive = false;
    stopTimer();
}

void UserActionHandler::connectToWindowsBluetoothSensor(const juce::String&, const juce::String&) {}
void UserActionHandler::disconnectToWindowsBluetoothSensor(const juce::String&, const juce::String&) {}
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

void UserActionHandler::updateDeviceInformation() {}

void UserActionHandler::sendMessage()
{
    if (sender != nullptr)
        sender->postConnectedDevices();
}
} // namespace kadenzo
