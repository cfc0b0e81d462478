/*
 * Sends an image as a state machine: header, bursts of packets, a wait for each burst's bitmap,
 * then confirmation. tick() sends or repeats the header, the first packet of a burst and the
 * confirmation request, while sendNextInBurst() sends the rest of a burst. The set's answers move
 * the stage on and request a kick, so that the next tick acts on the new stage. All paths share
 * the stage, the burst countdown and the bitmap without a lock, so calls must not overlap. Each
 * ending goes through finish().
 */
#include "devices/blob_transfer.h"

#include <algorithm>

namespace kadenzo
{
namespace
{
constexpr uint8_t requestId = 0xF4;
constexpr uint8_t headerType = 0x10;
constexpr uint8_t packetType = 0x20;
constexpr uint8_t confirmType = 0x30;
constexpr int64_t maxSequence = 0xFFFFFF;

// Fills from the last byte back and drops what does not fit: 0x012345 in 3 bytes gives 01 23 45.
void putBigEndian(uint8_t* out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
    {
        out[i] = (uint8_t)(value & 0xFF);
        value >>= 8;
    }
}
} // namespace

uint16_t BlobTransfer::crc16(const uint8_t* data, size_t length) noexcept
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i)
    {
        crc ^= (uint16_t)(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
    }
    return crc;
}

void BlobTransfer::start(SharedBytes newImage, uint32_t newVersion, uint8_t newImageType)
{
    jassert(newImage != nullptr && newImage->size() >= 8);
    image = std::move(newImage);
    size = (uint32_t)image->size();
    version = newVersion;
    imageType = newImageType;
    // The checksum leaves out the image's first 8 bytes, hence the minimum size; an image of
    // exactly 8 bytes gives the initial value 0xFFFF.
    crc = crc16(image->data() + 8, image->size() - 8);

    bitmap.fill(0);
    bitmapBase = 0;
    bitmapPosition = 0;
    receivers = receiverMask;
    acknowledged = 0;
    confirmed = 0;
    startBurst = false;
    burstIndex = 0;
    lastBurstIndex = 0;
    lastSequence = -1;
    watchdog = 0;
    stage = sendHeader;
    client.transferSetup();
    active = true;
    client.requestKick();
}

int BlobTransfer::totalPackets() const noexcept
{
    // Rounds up so that a short last packet counts: 100 bytes give 136 / 37 = 3 packets.
    return (int)((size + packetSize - 1) / packetSize);
}

void BlobTransfer::tick()
{
    if (!active || watchdog > watchdogLimit)
        return;
    // The 20th tick in a row without a reset ends the transfer. Both header stages share one
    // count, as nothing resets it between them.
    if (++watchdog >= watchdogLimit)
    {
        finish(resultWatchdog);
        return;
    }

    switch (stage)
    {
    case sendHeader:
        // A negative result keeps the stage, so the next tick tries the header again; once taken,
        // it is still repeated on each tick until the set answers.
        if (sendHeaderMessage() >= 0)
        {
            stage = headerSent;
            burstIndex = std::min(totalPackets(), burstLimit - 1);
        }
        break;
    case headerSent:
        sendHeaderMessage();
        break;
    case bursting:
        if (startBurst)
        {
            startBurst = false;
            if (sendPacket() < 0)
                startBurst = true;
        }
        // A countdown that moved since the last tick counts as progress, so a long burst does not
        // run into the watchdog.
        if (burstIndex != lastBurstIndex)
        {
            watchdog = 0;
            lastBurstIndex = burstIndex;
        }
        break;
    case awaitingBurstAck:
        bitmapPosition = 0;
        break;
    case confirming:
        sendConfirmRequest();
        if ((confirmed & receivers) == receivers)
            finish(resultSuccess);
        break;
    default:
        break;
    }
}

void BlobTransfer::sendNextInBurst()
{
    if (!active || stage != bursting)
        return;
    // The countdown is at 0 after the packet numbered 0 went out, so this step ends the burst
    // instead of sending.
    if (burstIndex == 0)
    {
        beginBurstWait();
        return;
    }
    if (sendPacket() < 0)
        startBurst = true;
}

void BlobTransfer::beginBurstWait()
{
    stage = awaitingBurstAck;
    client.requestKick();
}

int BlobTransfer::sendHeaderMessage()
{
    uint8_t header[headerLength] = {requestId, headerType, imageType};
    putBigEndian(header + 3, crc, 2);
    putBigEndian(header + 5, imageAddress, 4);
    putBigEndian(header + 9, size, 4);
    putBigEndian(header + 13, version, 4);
    const int result = client.sendTransferMessage(header, headerLength);
    client.transferLog("fota: tx_header (" + juce::String(headerLength) + "bytes) res " +
                       juce::String(result));
    return result;
}

int BlobTransfer::sendPacket()
{
    // Clear bits are served first. They are all clear after start(), so packets 0 to 255 come from
    // here too; only when the bitmap is used up does numbering go on from lastSequence.
    while (bitmapPosition < bitmapBytes && bitmap[(size_t)bitmapPosition] == 0xFF)
        ++bitmapPosition;

    int64_t sequence;
    if (bitmapPosition < bitmapBytes)
    {
        auto& byte = bitmap[(size_t)bitmapPosition];
        int bit = 0;
        while ((byte & (1 << bit)) != 0)
            ++bit;
        // Marked before sending, so the next call moves on to another packet: with base 100, a
        // first byte of 0x05 gives bit 1, packet 101, and becomes 0x07.
        byte = (uint8_t)(byte | (1 << bit));
        sequence = (int64_t)bitmapBase + 8 * bitmapPosition + bit;
    }
    else
    {
        sequence = lastSequence + 1;
    }

    const int64_t begin = sequence * packetSize;
    // Clear bits past the last packet also lead here. The result is 0, not negative, so that
    // callers do not set startBurst again.
    if (begin >= (int64_t)size)
    {
        beginBurstWait();
        return 0;
    }
    if (sequence > maxSequence || image == nullptr)
        return -1;

    // Counted down before it is written, so a burst of 63 carries the numbers 62 to 0.
    if (burstIndex > 0)
        --burstIndex;
    const int64_t end = std::min<int64_t>(begin + packetSize, size);
    uint8_t packet[6 + packetSize] = {requestId, packetType, (uint8_t)burstIndex};
    putBigEndian(packet + 3, (uint32_t)sequence, 3);
    std::copy(image->begin() + begin, image->begin() + end, packet + 6);

    client.packetSent();
    const int result = client.sendTransferMessage(packet, 6 + (int)(end - begin));
    // A packet numbered from lastSequence keeps its number for the next try when sending fails.
    if (result >= 0)
        lastSequence = sequence;
    return result;
}

void BlobTransfer::sendConfirmRequest()
{
    const uint8_t request[3] = {requestId, confirmType, (uint8_t)(receivers & ~confirmed)};
    client.sendTransferMessage(request, 3);
    client.transferLog("fota: confirm_req");
}

void BlobTransfer::headerAcknowledged(uint8_t code)
{
    if (!active || stage != headerSent)
        return;
    if (code == 0)
    {
        acknowledged |= receiverMask;
        if ((acknowledged & receivers) != receivers)
            return;
        stage = bursting;
        startBurst = true;
        acknowledged = 0;
        client.transferEvent(eventStarted, 0, 0);
        client.transferLog("fota: transfer started");
        client.requestKick();
    }
    else if (code == 1)
    {
        // Code 1 takes the receiver out of the transfer, which ends once no receiver is left.
        receivers &= (uint8_t)~receiverMask;
        if (receivers == 0)
            finish(resultAlreadyPresent);
    }
    else
    {
        finish(resultDeclined);
    }
}

// `received` must hold bitmapBytes bytes. Bit n of the bitmap, lowest bit first, stands for packet
// sequence + n.
void BlobTransfer::burstAcknowledged(uint32_t sequence, const uint8_t* received)
{
    if (!active || stage != awaitingBurstAck)
    {
        client.transferLog("fota: late burst ack dropped");
        return;
    }
    watchdog = 0;
    if (acknowledged == 0)
    {
        bitmapBase = sequence;
        std::copy(received, received + bitmapBytes, bitmap.begin());
    }
    acknowledged |= receiverMask;
    if ((acknowledged & receivers) != receivers)
        return;

    const int64_t total = totalPackets();
    // Bits past the last packet are not counted as missing: with base 500 of 600 packets, only
    // bits 0 to 99 are looked at.
    const int64_t window = std::min<int64_t>(total, (int64_t)bitmapBase + 8 * bitmapBytes);
    int missing = 0;
    for (int64_t packet = bitmapBase; packet < window; ++packet)
    {
        const auto offset = (size_t)(packet - bitmapBase);
        if ((bitmap[offset / 8] & (1 << (offset % 8))) == 0)
            ++missing;
    }

    if (missing > 0)
    {
        // Packets before the bitmap's base count as delivered: base 10 reports 370 bytes done.
        const int64_t done = (int64_t)bitmapBase * packetSize;
        client.transferEvent(eventProgress, (int)done, (int)(size - done));
        burstIndex = (int)std::min<int64_t>(total - bitmapBase, burstLimit - 1);
        acknowledged = 0;
        bitmapPosition = 0;
        startBurst = true;
        stage = bursting;
    }
    else
    {
        client.transferEvent(eventProgress, (int)size, 0);
        confirmed = 0;
        stage = confirming;
    }
    client.requestKick();
}

void BlobTransfer::confirmationReceived(uint8_t code)
{
    client.transferLog("fota: rx CONFIRM " + juce::String(code));
    confirmed |= receiverMask;
    watchdog = 0;
    client.transferEvent(eventConfirmation, code, 0);
}

// The event goes out last, after the state is reset, and callers change nothing afterwards, so a
// start() from its handler is not undone here.
void BlobTransfer::finish(int result)
{
    active = false;
    watchdog = watchdogLimit + 1;
    client.transferTeardown();
    image.reset();
    stage = idle;
    client.transferEvent(eventFinished, result, 0);
}
} // namespace kadenzo
