/*
 * Runs the message exchange with a second-generation device as a small state machine. The hello
 * leads to a device information request, and the information that comes back completes the
 * handshake and returns the state to idle. From idle a session request can be sent in chunks, each
 * further one chosen by the device's acknowledgement mask. Incoming payloads are offered to the
 * firmware handler first, then sorted by their first byte, and whatever is left goes to the
 * firmware handler's general receive path. Results reach the listeners together with the entry.
 */
#include "devices/v2_handler.h"

#include "devices/vx_handshake.h"

#include <algorithm>

namespace kadenzo
{
namespace
{
constexpr uint8_t helloId = 0x00;
constexpr uint8_t deviceInfoId = 0x20;
constexpr uint8_t sessionChunkId = 0x21;
constexpr uint8_t sessionRecordsId = 0x22;
constexpr uint8_t deviceInfoRefreshId = 0x23;
constexpr uint8_t appPollId = 0x24;
constexpr int relayRole = 6;
constexpr size_t sessionRecordSize = 16;

// Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a signed
// int. The bytes 01 02 03 04 give 0x01020304.
uint32_t bigEndian32(const uint8_t* bytes)
{
    return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | bytes[3];
}

void log(const juce::String& text)
{
    // Without a logger JUCE would write the text to the debug output, so it is dropped here
    // instead.
    if (juce::Logger::getCurrentLogger() != nullptr)
        juce::Logger::writeToLog(text);
}
} // namespace

V2Handler::V2Handler(MidiDeviceEntry* owner, V2Link& linkToUse, V2Scheduler& scheduler)
    : entry(owner), link(linkToUse), fota(linkToUse, scheduler, *this)
{
    fota.setMidiDeviceEntry();
}

V2Handler::~V2Handler() = default;

void V2Handler::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void V2Handler::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void V2Handler::sendHello()
{
    // Set before the send, because an answer that arrives in any other state is ignored.
    state = helloSent;
    const uint8_t hello[6] = {helloId,
                              kVxHandshakeConstant[0],
                              kVxHandshakeConstant[1],
                              kVxHandshakeConstant[2],
                              kVxHandshakeConstant[3],
                              0x00};
    link.sendPayload(hello, 6);
}

void V2Handler::sysexDataReceived(const uint8_t* data, size_t length)
{
    if (data == nullptr || length == 0)
        return;
    // Payloads that the firmware handler claims end here and never reach the switch.
    if (fota.handleFirmwareMessage(data, length))
        return;

    switch (data[0])
    {
    case helloId:
    {
        if (state != helloSent)
            return;
        // A valid answer carries the handshake constant with its four bytes in reverse order. The
        // state then stays helloSent until the device information arrives; any other answer
        // returns it to idle, so that a new handshake can start.
        const bool reversed = length >= 5 && data[1] == kVxHandshakeConstant[3] &&
                              data[2] == kVxHandshakeConstant[2] && data[3] == kVxHandshakeConstant[1] &&
                              data[4] == kVxHandshakeConstant[0];
        if (reversed)
            link.sendPayload(&deviceInfoId, 1);
        else
            state = idle;
        return;
    }
    case deviceInfoId:
        rxDeviceInfo(data + 1, length - 1);
        return;
    case sessionChunkId:
        rxSessionKey(data, length);
        return;
    case sessionRecordsId:
    {
        // Rounds down to whole records: 40 bytes after the id give a count of 32, and the last 8
        // are left out.
        const auto count = (int)((length - 1) / sessionRecordSize * sessionRecordSize);
        forEachListener([&](Listener& l) { l.onSessionValidation(entryPtr(), data + 1, count); });
        return;
    }
    case appPollId:
        rxAppPoll(data, length);
        return;
    default:
        fota.d_comms_sysex_rx(data, length);
        return;
    }
}

void V2Handler::rxDeviceInfo(const uint8_t* data, size_t length)
{
    // Only the first information after a hello completes the handshake; later ones just refresh
    // the records. The state is idle before the listeners run, so one of them may start a session
    // request from its callback.
    if (state == helloSent)
    {
        confirmed = true;
        state = idle;
        if (entry != nullptr)
            entry->setVX2(true);
        forEachListener([&](Listener& l) { l.onHandshakeDone(entryPtr()); });
        fota.setConfirmed();
    }

    // Role 0 marks a slot as unused, so slots that this message does not fill cannot pass for
    // current ones.
    for (auto& record : records)
        record.role = 0;

    // The total length tells whether records carry a battery byte, counting one relay record of 17
    // bytes. With two other records, 17 + 2 * 14 = 45 bytes means they do, while 17 + 2 * 13 = 43
    // means they do not.
    const bool batteryBytes = length >= 17 && (length - 17) % 14 == 0;
    size_t offset = 0;
    int j = 0;
    while (j < maxRecords && offset < length)
    {
        const uint8_t* bytes = data + offset;
        const size_t left = length - offset;
        if (left < 13)
            break;
        const int role = bytes[0];
        size_t recordLength = 13;
        if (role == relayRole)
            recordLength = 17;
        else if (batteryBytes)
            recordLength = 14;
        // A record cut off by the end of the message is dropped, and those before it are kept.
        if (left < recordLength)
            break;

        auto& record = records[(size_t)j];
        record.role = role;
        record.deviceId = bigEndian32(bytes + 1);
        record.applicationVersion = (int)bigEndian32(bytes + 5);
        record.bootVersion = (int)bigEndian32(bytes + 9);
        record.softDeviceVersion = role == relayRole ? (int)bigEndian32(bytes + 13) : 0;
        if (role != relayRole && batteryBytes)
        {
            // The top bit is the charging flag and the rest the level: 0xE4 means charging at 100.
            record.charging = (bytes[13] & 0x80) != 0;
            record.battery = bytes[13] & 0x7F;
        }
        record.deviceSlot = j;
        offset += recordLength;
        // A record with role 0 does not use up its slot, so the next record overwrites it. The
        // offset has moved on regardless, which keeps the loop finite.
        if (role != 0)
            ++j;
    }

    const int count = j;
    forEachListener([&](Listener& l) { l.onDeviceInformation(entryPtr(), records.data(), count); });
}

// Refused unless idle, so a handshake or another request is never interrupted. The bytes are held
// until the device has acknowledged all chunks. An empty request still sends one message, with a
// chunk count of 0, and the next acknowledgement ends it.
bool V2Handler::startSessionRequest(SharedBytes request)
{
    if (state != idle || request == nullptr || request->size() > (size_t)maxSessionRequest)
        return false;
    session = std::move(request);
    state = sessionRequest;
    sendSessionChunk(0);
    return true;
}

int V2Handler::chunkCount() const noexcept
{
    return session == nullptr ? 0 : (int)((session->size() + sessionChunkSize - 1) / sessionChunkSize);
}

void V2Handler::sendSessionChunk(int chunk)
{
    if (session == nullptr || chunk < 0)
        return;
    // Both ends are clamped to the request, so the last chunk may be short and an index past the
    // end gives an empty one.
    const size_t begin = std::min(session->size(), (size_t)chunk * sessionChunkSize);
    const size_t end = std::min(session->size(), begin + sessionChunkSize);
    uint8_t message[3 + sessionChunkSize] = {sessionChunkId, (uint8_t)chunk, (uint8_t)chunkCount()};
    std::copy(session->begin() + (long)begin, session->begin() + (long)end, message + 3);
    link.sendPayload(message, 3 + (int)(end - begin));
}

void V2Handler::rxSessionKey(const uint8_t* data, size_t length)
{
    if (state != sessionRequest || length < 2)
        return;
    const uint8_t mask = data[1];
    log((entry != nullptr ? entry->getName() : juce::String()) +
        " rxSessionKey rx mask:" + juce::String::toHexString(mask));
    // Bit k of the mask stands for chunk k, and the lowest clear bit is the chunk to send next.
    // With three chunks, mask 0x05 sends chunk 1 and mask 0x07 finishes the request. A repeated
    // mask sends the same chunk again.
    int lowestClear = 0;
    while (lowestClear < 8 && (mask >> lowestClear & 1) != 0)
        ++lowestClear;
    if (lowestClear < chunkCount())
    {
        sendSessionChunk(lowestClear);
        return;
    }
    state = idle;
    session.reset();
}

void V2Handler::rxAppPoll(const uint8_t* data, size_t length)
{
    // The id and a four-byte value are required; bytes beyond them are ignored.
    if (length < 5)
        return;
    const auto value = (int)bigEndian32(data + 1);
    log((entry != nullptr ? entry->getName() : juce::String()) + " rxAppPoll");
    forEachListener([&](Listener& l) { l.onAppPoll(entryPtr(), value); });
}

// The state stays idle, so device information that follows updates the records without announcing
// the handshake again.
bool V2Handler::requestDeviceInformationRefresh()
{
    if (state != idle)
        return false;
    link.sendPayload(&deviceInfoRefreshId, 1);
    return true;
}

// FOTAHandler::Listener: the firmware calls gain the entry, the sensor calls
// pass on as they are.

void V2Handler::fotaStarted()
{
    forEachListener([&](Listener& l) { l.onFotaStarted(entryPtr()); });
}

void V2Handler::fotaProgress(int percent)
{
    forEachListener([&](Listener& l) { l.onFotaProgress(entryPtr(), percent); });
}

void V2Handler::fotaResult(int code)
{
    forEachListener([&](Listener& l) { l.onFotaResult(entryPtr(), code); });
}

void V2Handler::fotaEnded()
{
    forEachListener([&](Listener& l) { l.onFotaEnded(entryPtr()); });
}

void V2Handler::rotateEvent(int16_t sensor, double heading, double pitch)
{
    forEachListener([&](Listener& l) { l.onRotateEvent(sensor, heading, pitch); });
}

void V2Handler::moveEvent(int16_t sensor, int16_t x, int16_t y, int16_t z)
{
    forEachListener([&](Listener& l) { l.onMoveEvent(sensor, x, y, z); });
}

void V2Handler::buttonEvent(int16_t sensor, int16_t button, bool pressed)
{
    forEachListener([&](Listener& l) { l.onButtonEvent(sensor, button, pressed); });
}

void V2Handler::hitEvent(int16_t a, int16_t b, int16_t c, int16_t d, int16_t sensor, int16_t f)
{
    forEachListener([&](Listener& l) { l.onHitEvent(a, b, c, d, sensor, f); });
}
} // namespace kadenzo
