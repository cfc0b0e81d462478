/*
 * Plays a sensor at the far end of a virtual port. Each incoming message goes through onMessage(),
 * which unpacks and decodes it as a request, logs it under the mutex and, unless muted, sends an
 * answer packed by frame(). Tests can also push answers unasked through sendAnswer() and
 * sendHover(), which take the same path out.
 */
#include "vx1_simulator.h"

#include "devices/sysex_handler.h"
#include "devices/sysex_packing.h"
#include "devices/vx_comm_codec.h"

#include <cstring>

namespace kadenzo::test
{
Vx1Simulator::Vx1Simulator(VirtualMidiPortSystem& ports, const juce::String& name,
                           const juce::String& identifier)
    : port(ports.addDevice(name, identifier))
{
    port->setReceiver([this](const juce::MidiMessage& m) { onMessage(m); });
}

Vx1Simulator::~Vx1Simulator()
{
    port->setReceiver(nullptr);
}

void Vx1Simulator::setSensorId(std::initializer_list<uint8_t> id)
{
    // At most six bytes are taken; a shorter id replaces only the leading bytes and leaves the
    // rest as they were.
    std::copy(id.begin(), id.begin() + juce::jmin<size_t>(6, id.size()), sensorId);
}

void Vx1Simulator::setKitConfig(const kit_config_t& config)
{
    const std::lock_guard<std::mutex> lock(mutex);
    kitConfig = config;
}

juce::MidiMessage Vx1Simulator::frame(vx_comm_msg_t msg)
{
    uint8_t payload[VX_COMM_TX_BUFFER_SIZE];
    const int length = vxcomm::encode(true, msg, payload, sizeof payload);
    uint8_t body[1 + sysex::packedSize(sizeof payload)];
    body[0] = SysexHandler::headerByte;
    // A failed encode gives a negative length, which is clamped to 0 before the cast to unsigned;
    // the frame is then just its header byte.
    const int packed = pack_8bit_to_sysex(body + 1, payload, unsigned(juce::jmax(0, length)));
    return juce::MidiMessage::createSysExMessage(body, packed + 1);
}

bool Vx1Simulator::sendAnswer(vx_comm_msg_t msg)
{
    return port->send(frame(msg));
}

bool Vx1Simulator::sendHover(int lowByte, int pad)
{
    vx_comm_msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.id = VX_COMM_MSG_DEBUG;
    msg.payload.debug.a = 0x80000000u;
    // The low byte and the pad number share one word: lowByte 0x12 with pad 3 gives 0x312. A pad
    // above 31 loses its upper bits, so 33 goes out as 1.
    msg.payload.debug.b = uint32_t((lowByte & 0xFF) | ((pad & 0x1F) << 8));
    return sendAnswer(msg);
}

std::vector<uint8_t> Vx1Simulator::requests() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return ids;
}

std::vector<juce::MidiMessage> Vx1Simulator::received() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return messages;
}

void Vx1Simulator::onMessage(const juce::MidiMessage& message)
{
    vx_comm_msg_t request;
    bool decoded = false;
    if (message.isSysEx() && message.getSysExDataSize() > 1 &&
        message.getSysExData()[0] == SysexHandler::headerByte)
    {
        // The unpacker also writes leftover bits into the byte after the last whole one: two
        // packed bytes carry 14 bits, one byte and six bits more. The extra element gives them
        // room.
        uint8_t payload[SysexHandler::maxPayload + 1] = {};
        const int n = unpack_sysex_to_8bit(payload, message.getSysExData() + 1,
                                           unsigned(message.getSysExDataSize() - 1));
        decoded = vxcomm::decode(false, payload, size_t(juce::jmax(0, n)), request) > 0;
    }
    {
        // Logging comes before the mute check, so a silent sensor still shows what it was asked.
        // The block must end before the switch, because the kit configuration case locks this same
        // non-recursive mutex.
        const std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(message);
        if (decoded)
            ids.push_back(uint8_t(request.id));
    }
    if (!decoded || mute.load())
        return;

    vx_comm_msg_t answer;
    // Fields that a case below doesn't set go out as zero instead of leftover stack bytes.
    std::memset(&answer, 0, sizeof answer);
    answer.id = request.id;
    auto& p = answer.payload;
    switch (request.id)
    {
    case VX_COMM_MSG_HELLO:
        std::memcpy(p.hello.constant, request.payload.hello.constant, 4);
        break;
    case VX_COMM_MSG_STATUS_STATIC:
        std::memcpy(p.status_static.sensor_id, sensorId, 6);
        p.status_static.hardware = 3;
        p.status_static.firmware = 17;
        break;
    case VX_COMM_MSG_STATUS_DYNAMIC:
        p.status_dynamic.state[2] = battery.load();
        p.status_dynamic.temperature = 45;
        break;
    case VX_COMM_MSG_KIT_CONFIG_GET:
    {
        const std::lock_guard<std::mutex> lock(mutex);
        p.kit_config = kitConfig;
        break;
    }
    case VX_COMM_MSG_RESET:
    case VX_COMM_MSG_ENTER_DFU:
    case VX_COMM_MSG_DEBUG:
        return; // no answer to these
    // Other requests get their own id and value8 back, as if the sensor had taken the value over.
    default:
        p.value8 = request.payload.value8;
        break;
    }
    port->send(frame(answer));
}
} // namespace kadenzo::test
