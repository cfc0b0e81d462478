#pragma once

#include "devices/blob_transfer.h"
#include "devices/drum_t.h"
#include "devices/fota_handler_listener.h"
#include "devices/v2_link.h"
#include "devices/v2_scheduler.h"
#include "devices/v2_stream_decoder.h"
#include "interface/shared_bytes.h"

#include <memory>

namespace kadenzo
{
// The per-set side of a second-generation set beside the handshake: the
// firmware transfer with its 15 ms timer, the stream subscription chain and
// the stream decoding, the pad descriptions and the pedal parameters.
class FOTAHandler : private BlobTransfer::Client
{
public:
    using Listener = FOTAHandlerListener;

    static constexpr int timerIntervalMs = 15;
    static constexpr int ticksPerEngineTick = 60;
    static constexpr int chainStartDelayMs = 500;
    static constexpr int chainStepDelayMs = 100;
    static constexpr int padSpacingMs = 100;
    static constexpr int pedalFollowUpDelayMs = 100;

    FOTAHandler(V2Link& link, V2Scheduler& scheduler, Listener& listener);
    ~FOTAHandler() override;

    // Binds the handler to its freshly created entry: the subscription chain
    // becomes due 500 ms from now and starts then, or as soon as the set is
    // confirmed after that.
    void setMidiDeviceEntry();
    // The set answered the hello with its device information.
    void setConfirmed();
    bool hasChainStarted() const noexcept { return chainStarted; }

    // Starts a transfer of the image for a firmware kind of the app module.
    // An image shorter than 8 bytes or longer than BlobTransfer::maxImageSize
    // is declined at once with result 2.
    void startFota(SharedBytes image, int firmwareKind, int version);

    // Firmware answers (0xF5 0x18/0x28/0x38/0x40): handled and true; any
    // other message is left to the caller (false).
    bool handleFirmwareMessage(const uint8_t* data, size_t length);

    // Every other message of the set: streams and subscription answers.
    void d_comms_sysex_rx(const uint8_t* data, size_t length);

    // Sends a subscription request: kinds from the flags (bit 0 alone picks
    // kind 0, else bits 1 to 4 pick kinds 1 to 4), each with the parameter.
    int sendSubscription(uint8_t type, int flags, uint32_t parameter);

    // Sends the pad description pad x 100 ms from now.
    void vx_comms_set_drum(int pad, const drum_t& drum);

    // Parameter 8 now and parameter 7 100 ms later.
    void setPedalPlayingStyle(bool heelUp, int a, int b, int c);
    // Parameter 15.
    void setPedalDrumkitRole(int role, int pedal);
    // One set-parameter message: 0x30, 0, 0, 0, id, four value bytes.
    int sendParameter(uint8_t id, uint8_t v0, uint8_t v1, uint8_t v2, uint8_t v3);

    const BlobTransfer& getTransfer() const noexcept { return transfer; }
    V2StreamDecoder& getDecoder() noexcept { return decoder; }

private:
    // BlobTransfer::Client
    void transferEvent(int event, int a, int b) override;
    void transferSetup() override;
    void transferTeardown() override;
    void requestKick() override { kick = true; }
    void packetSent() override { sent = true; }
    int sendTransferMessage(const uint8_t* payload, int length) override;
    void transferLog(const juce::String& text) override { listener.deviceText(text); }

    void timerTick();
    void startChain();
    void afterDelay(int delayMs, std::function<void()> call);

    V2Link& link;
    V2Scheduler& scheduler;
    Listener& listener;
    BlobTransfer transfer{*this};
    V2StreamDecoder decoder{listener};
    std::unique_ptr<V2RepeatingTimer> timer;
    bool sent = false;
    bool kick = false;
    int tickCount = 0;
    bool halvedProgress = false;

    bool confirmed = false;
    bool chainDue = false;
    bool chainStarted = false;

    // Delayed calls hold a weak reference and do nothing once it is gone.
    std::shared_ptr<char> alive = std::make_shared<char>();
};
} // namespace kadenzo
