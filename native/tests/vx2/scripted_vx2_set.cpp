/*
 * Plays the far side of the link: `sendPayload` logs each message of the application and, by its
 * first byte and the answer switches, queues a reply with `answer`. The scheduler later hands the
 * reply to `inject`, which passes it to `deliver` or to the attached handler. Replies therefore
 * arrive only when a test moves the scheduler, while a direct `inject` arrives at once. Firmware
 * messages go on to `onFirmware`, which remembers the packets received and acknowledges whole
 * bursts.
 */
#include "scripted_vx2_set.h"

#include "devices/vx_handshake.h"

namespace kadenzo::test
{
namespace
{
// Most significant byte first: 0x010203 becomes 00 01 02 03.
void put32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(value >> shift));
}
} // namespace

Bytes ScriptedVx2Set::relayRecord(uint32_t id, uint32_t app, uint32_t boot, uint32_t soft)
{
    Bytes record{6};
    put32(record, id);
    put32(record, app);
    put32(record, boot);
    put32(record, soft);
    return record;
}

// 13 bytes, or 14 with the battery byte, which a negative `battery` leaves out. The byte is stored
// as given, so a caller sets the charging bit itself, as in 0x80 | 90.
Bytes ScriptedVx2Set::sensorRecord(int role, uint32_t id, uint32_t app, uint32_t boot, int battery)
{
    Bytes record{(uint8_t)role};
    put32(record, id);
    put32(record, app);
    put32(record, boot);
    if (battery >= 0)
        record.push_back((uint8_t)battery);
    return record;
}

// Layout: type, number of sensors, then for each sensor its id, its number of kinds and three
// bytes per kind. One sensor 1 with kind 0 for '7' gives '7', 1, 1, 1, 0, 0, 0.
Bytes ScriptedVx2Set::acknowledgement(uint8_t type,
                                      const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& sensors)
{
    Bytes ack{type, (uint8_t)sensors.size()};
    for (const auto& [id, kinds] : sensors)
    {
        ack.push_back(id);
        ack.push_back((uint8_t)kinds.size());
        for (auto kind : kinds)
            ack.insert(ack.end(), {kind, 0x00, 0x00});
    }
    return ack;
}

// Runs the receiver before returning. `deliver` takes precedence over the handler, and with
// neither the message is dropped.
void ScriptedVx2Set::inject(const Bytes& message)
{
    if (deliver)
        deliver(message);
    else if (handler != nullptr)
        handler->sysexDataReceived(message.data(), message.size());
}

void ScriptedVx2Set::answer(Bytes message, int delayMs)
{
    // Even a delay of 0 goes through the scheduler, so the handler is not called back from inside
    // its own send. The message is captured by value, as the caller's copy is gone by then.
    scheduler.callAfter(delayMs, [this, message] { inject(message); });
}

std::vector<ScriptedVx2Set::Sent> ScriptedVx2Set::sentWithId(uint8_t id) const
{
    std::vector<Sent> matching;
    for (const auto& s : sent)
        if (!s.bytes.empty() && s.bytes[0] == id)
            matching.push_back(s);
    return matching;
}

std::vector<ScriptedVx2Set::Sent> ScriptedVx2Set::firmwareSent(uint8_t kind) const
{
    std::vector<Sent> matching;
    for (const auto& s : sentWithId(0xF4))
        if (s.bytes.size() >= 2 && s.bytes[1] == kind)
            matching.push_back(s);
    return matching;
}

int ScriptedVx2Set::sendPayload(const uint8_t* payload, int length)
{
    if (!listed)
        return -1;
    // Logged before the empty check and whatever the switches say, so tests see messages that get
    // no answer too; a refused send leaves no entry.
    sent.push_back({scheduler.nowMs(), Bytes(payload, payload + length)});
    if (length == 0)
        return 0;

    const uint8_t id = payload[0];
    if (id == 0x00 && length == 6)
    {
        const auto& k = kVxHandshakeConstant;
        answer(answerHelloReversed ? Bytes{0x00, k[3], k[2], k[1], k[0]}
                                   : Bytes{0x00, k[0], k[1], k[2], k[3]});
    }
    else if ((id == 0x20 || id == 0x23) && answerDeviceInformation)
    {
        Bytes info{0x20};
        if (deviceInformation.empty())
        {
            // Default records, 17 + 14 + 14 bytes. The first stick is charging at 90, the second
            // is at 55 with the top bit clear.
            for (const auto& r : {relayRecord(0xA0000001, 0x010203, 0x0101, 0x0700),
                                  sensorRecord(1, 0xB0000002, 0x020000, 0x0102, 0x80 | 90),
                                  sensorRecord(2, 0xB0000003, 0x020001, 0x0103, 55)})
                info.insert(info.end(), r.begin(), r.end());
        }
        else
        {
            info.insert(info.end(), deviceInformation.begin(), deviceInformation.end());
        }
        answer(info);
    }
    else if (id == 0x21 && length >= 3 && answerSession)
    {
        // One bit per chunk index seen so far: after chunks 0 and 1 the mask is 0x03. A chunk sent
        // twice counts once.
        sessionChunks.insert(payload[1]);
        uint8_t mask = 0;
        for (int chunk : sessionChunks)
            mask = (uint8_t)(mask | 1 << chunk);
        answer({0x21, mask});
    }
    else if (answerSubscriptions && (id == '5' || id == '3' || id == '7' || id == '1'))
    {
        if (id == '5')
            answer(acknowledgement('5', {{1, {0}}, {2, {0}}}));
        else if (id == '3')
            answer(acknowledgement('3', {{1, {1, 11, 12}}, {2, {1, 11, 12}}}));
        else if (id == '7')
            answer(acknowledgement('7', {{1, {0}}, {2, {0}}}));
        else
            answer(acknowledgement('1', {{1, {1, 2}}, {2, {1, 2}}}));
    }
    else if (id == 0xF4 && length >= 2 && answerFirmware)
    {
        onFirmware(payload, length);
    }
    return 0;
}

// Byte 1 picks the step. Steps 0x10, 0x20 and 0x30 are answered with 0x18, 0x28 and 0x38, each
// after `firmwareLatencyMs`.
void ScriptedVx2Set::onFirmware(const uint8_t* payload, int length)
{
    switch (payload[1])
    {
    case 0x10:
        answer({0xF5, 0x18, (uint8_t)headerCode}, firmwareLatencyMs);
        break;
    case 0x20:
    {
        if (length < 6)
            return;
        const uint32_t sequence = (uint32_t)payload[3] << 16 | (uint32_t)payload[4] << 8 | payload[5];
        // `erase` returns 1 for a listed packet, which is then lost this once; its repeat finds
        // the entry gone and is taken. A repeat of a packet already received still raises
        // `packetsReceived`.
        if (dropOnce.erase(sequence) == 0)
        {
            received.insert(sequence);
            ++packetsReceived;
        }
        // A nonzero byte 2 means the burst goes on, so no acknowledgement is sent yet. A dropped
        // last packet still brings one.
        if (payload[2] != 0)
            return;
        // End of the burst: acknowledge from the first packet still missing.
        uint32_t base = 0;
        while (received.count(base) != 0)
            ++base;
        Bytes ack{0xF5, 0x28, (uint8_t)(base >> 16), (uint8_t)(base >> 8), (uint8_t)base};
        Bytes bitmap(32, 0);
        // Bit n stands for packet `base` + n, lowest bit first. With 0, 1 and 3 received, `base`
        // is 2 and the first bitmap byte is 0x02: packet 2 missing, packet 3 there.
        for (uint32_t bit = 0; bit < 256; ++bit)
            if (received.count(base + bit) != 0)
                bitmap[bit / 8] = (uint8_t)(bitmap[bit / 8] | 1 << (bit % 8));
        ack.insert(ack.end(), bitmap.begin(), bitmap.end());
        answer(ack, firmwareLatencyMs);
        break;
    }
    case 0x30:
        if (length >= 3 && payload[2] != 0)
            answer({0xF5, 0x38, 0x00}, firmwareLatencyMs);
        break;
    default:
        break;
    }
}
} // namespace kadenzo::test
