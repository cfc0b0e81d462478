/*
 * Turns a request into a message struct, encodes it and hands the bytes to the SysEx handler.
 * sendCommand() drives this: buildMessage() picks the message id by type and fills the payload
 * where that type has one, with buildPad() doing the pad layout. Several types send an id alone.
 */
#include "devices/config_request.h"

#include "devices/sysex_handler.h"
#include "devices/vx_comm_codec.h"
#include "devices/vx_handshake.h"

#include <cstring>

namespace kadenzo
{
namespace
{
// Notes outside 0 to 127 become 0, so -1 and 128 are sent just like note 0.
uint8_t noteByte(int note)
{
    return note < 0 || note >= 128 ? 0 : uint8_t(note);
}

// Expects a zeroed struct, which buildMessage() provides.
void buildPad(const ConfigRequest& r, pad_config_t& p)
{
    p.pad = r.padNumber;
    // Each range reaches 25 either side of its centre: a yaw of 100 gives 75 to 125.
    p.yaw_min = uint8_t(r.yaw - 25);
    p.yaw_max = uint8_t(r.yaw + 25);
    p.pitch_min = uint8_t(r.pitch - 25);
    p.pitch_max = uint8_t(r.pitch + 25);
    p.note = noteByte(r.notes[0]);
    // Two notes share one field, the second in the high byte: 38 and 40 give 0x2826.
    p.side_notes = uint16_t(noteByte(r.notes[1]) | (noteByte(r.notes[2]) << 8));
    p.reserved0 = noteByte(r.notes[3]);
    p.cc_pitch = noteByte(r.notes[4]);
    p.reserved1 = noteByte(r.notes[5]);
    p.row_index = uint8_t(r.rowIndex & 0x1F);
    // The colour is read as 0xRRGGBB, and the casts drop higher bits: 0xFF8000 gives 255, 128, 0.
    p.red = uint8_t(r.colour >> 16);
    p.green = uint8_t(r.colour >> 8);
    p.blue = uint8_t(r.colour);
    const auto* utf8 = r.name.toRawUTF8();
    // The limit counts bytes, not characters; a shorter name is followed by the zeros already
    // there.
    std::memcpy(p.name, utf8, juce::jmin(sizeof p.name, std::strlen(utf8)));
}
} // namespace

bool ConfigRequest::buildMessage(vx_comm_msg_t& msg) const
{
    // Clears the whole message, so payload fields that a type does not set go out as 0.
    std::memset(&msg, 0, sizeof msg);
    auto& p = msg.payload;
    switch (type)
    {
    case hello:
        msg.id = VX_COMM_MSG_HELLO;
        std::memcpy(p.hello.constant, kVxHandshakeConstant.data(), kVxHandshakeConstant.size());
        return true;
    case padConfigSet:
        msg.id = VX_COMM_MSG_PAD_CONFIG_SET;
        buildPad(*this, p.pad_config);
        return true;
    case padConfigGet:
        msg.id = VX_COMM_MSG_PAD_CONFIG_GET;
        p.value8 = padNumber;
        return true;
    case padRemove:
        msg.id = VX_COMM_MSG_PAD_REMOVE;
        p.value8 = padNumber;
        return true;
    case kitConfigGet:
        msg.id = VX_COMM_MSG_KIT_CONFIG_GET;
        return true;
    case kitConfigSet:
        msg.id = VX_COMM_MSG_KIT_CONFIG_SET;
        p.kit_config = kitConfig;
        return true;
    case configCommit:
        msg.id = VX_COMM_MSG_CONFIG_COMMIT;
        return true;
    case configLoad:
        msg.id = VX_COMM_MSG_CONFIG_LOAD;
        return true;
    case statusStatic:
        msg.id = VX_COMM_MSG_STATUS_STATIC;
        return true;
    case statusDynamic:
        msg.id = VX_COMM_MSG_STATUS_DYNAMIC;
        return true;
    case reset:
        msg.id = VX_COMM_MSG_RESET;
        return true;
    case enterDfu:
        msg.id = VX_COMM_MSG_ENTER_DFU;
        return true;
    case debug:
        msg.id = VX_COMM_MSG_DEBUG;
        p.debug.a = uint32_t(values[0]);
        p.debug.b = uint32_t(values[1]);
        return true;
    default:
        return false;
    }
}

// Gives sendSysex()'s result, or -1 for an unknown type, when nothing is encoded or sent.
int ConfigRequest::sendCommand(SysexHandler& sysex) const
{
    vx_comm_msg_t msg;
    if (!buildMessage(msg))
    {
        juce::Logger::writeToLog("ConfigRequest sendCommand unknown configType");
        return -1;
    }
    uint8_t buffer[64];
    const int length = vxcomm::encode(false, msg, buffer, sizeof buffer);
    return sysex.sendSysex(buffer, length);
}
} // namespace kadenzo
