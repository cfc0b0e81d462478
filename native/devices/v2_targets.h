#pragma once

#include "devices/midi_device_handler.h"

#include <vector>

namespace kadenzo
{
// The entries that second-generation operations reach: listed and
// VX2-confirmed, in list order.
class V2Targets
{
public:
    static std::vector<MidiDeviceEntry::Ptr> collect(MidiDeviceHandler& handler);
};
} // namespace kadenzo
