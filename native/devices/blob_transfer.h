#pragma once

#include "interface/shared_bytes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace kadenzo
{
// The firmware transfer engine of one set: a header the set must accept, the
// image in numbered 37-byte packets sent in bursts of at most 63, a bitmap
// acknowledgement per burst that says which packets arrived, the missing ones
// sent again, and a final confirmation. A watchdog ends a transfer that makes
// no progress for 20 engine ticks.
//
// The engine is driven from outside: `tick` (the periodic and the kicked
// ticks), `sendNextPacket` (one packet per timer step) and the set's answers.
// It holds a reference to the image from `start` until its teardown.
class BlobTransfer
{
public:
    static constexpr int watchdogLimit = 20;
    static constexpr int burstLimit = 64;
    static constexpr int packetSize = 37;
    static constexpr uint8_t receiverMask = 1;
    static constexpr int bitmapBytes = 32;
    static constexpr int headerLength = 17;
    // The largest image we send: sensor firmware is far smaller, and the
    // packet numbers (24 bits) would allow about 620 MB.
    static constexpr size_t maxImageSize = 16 * 1024 * 1024;
    // The header's image-address field carries this fixed value.
    static constexpr uint32_t imageAddress = 0;

    enum Stage
    {
        idle = 0,
        sendHeader = 1,
        headerSent = 2,
        bursting = 3,
        awaitingBurstAck = 4,
        confirming = 5
    };

    enum Event
    {
        eventStarted = 0,
        eventProgress = 1,
        eventConfirmation = 3,
        eventFinished = 4
    };

    enum Result
    {
        resultSuccess = 0,
        resultAlreadyPresent = 1,
        resultDeclined = 2,
        resultWatchdog = 5
    };

    class Client
    {
    public:
        virtual ~Client() = default;
        // eventProgress: (done, remaining); eventConfirmation: (code, 0);
        // eventFinished: (result, 0); eventStarted: (0, 0).
        virtual void transferEvent(int event, int a, int b) = 0;
        virtual void transferSetup() = 0;
        virtual void transferTeardown() = 0;
        virtual void requestKick() = 0;
        // A packet went to the link (whether or not the link took it).
        virtual void packetSent() = 0;
        virtual int sendTransferMessage(const uint8_t* payload, int length) = 0;
        virtual void transferLog(const juce::String& text) = 0;
    };

    explicit BlobTransfer(Client& client) : client(client) {}

    // Resets the engine and starts a transfer of an image of at least 8 bytes.
    void start(SharedBytes image, uint32_t version, uint8_t imageType);

    // One engine tick.
    void tick();

    // The timer's packet step: the next packet of the burst, or the end of
    // the burst when none is left. Only while bursting.
    void sendNextInBurst();

    void headerAcknowledged(uint8_t code);
    void burstAcknowledged(uint32_t sequence, const uint8_t* bitmap);
    void confirmationReceived(uint8_t code);

    bool isActive() const noexcept { return active; }
    int getStage() const noexcept { return stage; }
    int getWatchdog() const noexcept { return watchdog; }
    bool holdsImage() const noexcept { return image != nullptr; }

    // CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection,
    // no final XOR).
    static uint16_t crc16(const uint8_t* data, size_t length) noexcept;

private:
    int totalPackets() const noexcept;
    int sendHeaderMessage();
    int sendPacket();
    void sendConfirmRequest();
    void finish(int result);
    void beginBurstWait();

    Client& client;
    SharedBytes image;

    bool active = false;
    int watchdog = watchdogLimit + 1;
    uint16_t crc = 0;
    uint32_t size = 0;
    uint32_t version = 0;
    uint8_t imageType = 1;
    int stage = idle;
    uint8_t receivers = 0;
    uint8_t acknowledged = 0;
    uint8_t confirmed = 0;
    bool startBurst = false;
    int burstIndex = 0;
    int lastBurstIndex = 0;
    int64_t lastSequence = -1;
    uint32_t bitmapBase = 0;
    int bitmapPosition = 0;
    std::array<uint8_t, bitmapBytes> bitmap{};
};
} // namespace kadenzo
