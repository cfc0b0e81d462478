#pragma once

#include "devices/drum_kit_configurator.h"
#include "devices/midi_device_handler.h"

namespace kadenzo
{
// The kit configurator's view of a MIDI device handler's list.
class KitDevices : public DrumKitConfigurator::Devices
{
public:
    explicit KitDevices(MidiDeviceHandler& handler = MidiDeviceHandler::getInstance()) : handler(handler) {}

    FOTAHandler* lastConfirmedSet() override;
    std::vector<std::shared_ptr<DrumKitConfigurator::Vx1Target>> entries() override;

private:
    MidiDeviceHandler& handler;
};
} // namespace kadenzo
