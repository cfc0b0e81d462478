#pragma once

#include "devices/sysex_handler.h"
#include "devices/v2_handler.h"
#include "devices/v2_link.h"

namespace kadenzo
{
class MidiDeviceEntry;

// Puts a V2Handler on a device entry: its messages go out through the
// entry's SysexHandler, and the entry's incoming payloads reach it once its
// hello is out. Owned by the entry.
class V2Connection : private V2Link, private SysexHandler::SysexDataListener
{
public:
    V2Connection(MidiDeviceEntry& entry, SysexHandler& sysex);
    ~V2Connection() override;

    V2Handler& getHandler() noexcept { return handler; }

    // On an idle handler: takes the entry's payloads and sends the hello.
    // False when the handler is busy.
    bool startHandshake();

private:
    int sendPayload(const uint8_t* payload, int length) override;
    void sysexDataReceived(void* context, const uint8_t* data, unsigned length) override;

    SysexHandler& sysex;
    V2Handler handler;
};
} // namespace kadenzo
