#pragma once

#include "devices/vx_comm.h"

#include <juce_core/juce_core.h>

namespace kadenzo
{
class SysexHandler;

// One configuration request to a VX1 sensor; the type picks the message.
class ConfigRequest : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ConfigRequest>;

    enum Type
    {
        hello = 1,
        padConfigSet = 2,
        padConfigGet = 3,
        padRemove = 4,
        kitConfigGet = 5,
        kitConfigSet = 6,
        configCommit = 7,
        configLoad = 8,
        statusStatic = 9,
        statusDynamic = 10,
        reset = 11,
        enterDfu = 12,
        debug = 13
    };

    explicit ConfigRequest(int type) : type(type) {}

    // Requests that no answer is awaited for.
    bool expectsAnswer() const noexcept { return type != reset && type != enterDfu && type != debug; }

    // Builds the message (in a buffer of this call) and sends it through the
    // handler; the send's result, or -1 for an undefined type.
    int sendCommand(SysexHandler& sysex) const;

    // Builds the vx_comm request of this type; false for an undefined type.
    bool buildMessage(vx_comm_msg_t& msg) const;

    int type;
    uint8_t padNumber = 0;
    int pitch = 0;
    int yaw = 0;
    int notes[6] = {}; // normal, left, right, 0, cc_pitch, 0
    uint8_t rowIndex = 0;
    int colour = 0; // 0xRRGGBB
    juce::String name;
    kit_config_t kitConfig = {};
    int32_t values[2] = {};
};
} // namespace kadenzo
