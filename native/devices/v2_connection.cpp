/*
 * Links a V2Handler with the entry's SysexHandler in both directions.
 */
#include "devices/v2_connection.h"

#include "devices/midi_device_entry.h"

namespace kadenzo
{
V2Connection::V2Connection(MidiDeviceEntry& entry, SysexHandler& sysexToUse)
    : sysex(sysexToUse), handler(&entry, *this)
{
}

V2Connection::~V2Connection()
{
    // The SysexHandler holds a plain pointer to this object, which must not outlive it.
    sysex.setDataListener(nullptr, nullptr);
}

bool V2Connection::startHandshake()
{
    if (handler.getState() != V2Handler::idle)
        return false;
    // Registered before the hello goes out, so that a quick answer already finds its receiver.
    sysex.setDataListener(this, nullptr);
    handler.sendHello();
    return true;
}

int V2Connection::sendPayload(const uint8_t* payload, int length)
{
    return sysex.sendSysex(payload, length);
}

void V2Connection::sysexDataReceived(void*, const uint8_t* data, unsigned length)
{
    handler.sysexDataReceived(data, length);
}
} // namespace kadenzo
