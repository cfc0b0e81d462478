/*
 * Drives one set over its link: it subscribes to the sensor streams, sends pad descriptions and
 * parameters, and carries firmware transfers. Subscriptions form a chain in which a decoded answer
 * triggers the next request. For firmware, startFota hands the image to the transfer engine,
 * handleFirmwareMessage routes the set's answers to it, and the timer keeps it moving while its
 * callbacks report to the listener. No lock is taken here around the state these paths share.
 */
#include "devices/fota_handler.h"

#include "devices/firmware_image_type.h"

namespace kadenzo
{
namespace
{
constexpr uint8_t firmwareAnswer = 0xF5;
constexpr uint8_t headerAnswer = 0x18;
constexpr uint8_t burstAnswer = 0x28;
constexpr uint8_t confirmAnswer = 0x38;
constexpr uint8_t stageAnswer = 0x40;
constexpr uint8_t padDescription = 0x42;
constexpr uint8_t setParameter = 0x30;

constexpr uint32_t buttonParameter = 0x4800;
constexpr uint32_t hitParameter = 0x1802;
constexpr uint32_t padParameter = 0x1960C;
constexpr uint32_t orientationParameter = 3;

// The first byte is the most significant: 01 02 03 gives 0x010203. More than four bytes would
// shift the first ones out.
uint32_t bigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}
} // namespace

FOTAHandler::FOTAHandler(V2Link& linkToUse, V2Scheduler& schedulerToUse, Listener& listenerToUse)
    : link(linkToUse), scheduler(schedulerToUse), listener(listenerToUse)
{
    timer = scheduler.createTimer([this] { timerTick(); });
}

FOTAHandler::~FOTAHandler()
{
    // Dropping the token turns outstanding delayed calls into no-ops. The timer's callback does
    // not check it, so the timer is stopped as well.
    alive.reset();
    if (timer != nullptr)
        timer->stop();
}

void FOTAHandler::afterDelay(int delayMs, std::function<void()> call)
{
    std::weak_ptr<char> guard = alive;
    scheduler.callAfter(delayMs,
                        [guard, call = std::move(call)]
                        {
                            if (!guard.expired())
                                call();
                        });
}

// Subscriptions

void FOTAHandler::setMidiDeviceEntry()
{
    afterDelay(chainStartDelayMs,
               [this]
               {
                   chainDue = true;
                   if (confirmed && !chainStarted)
                       startChain();
               });
}

// The chain needs both the confirmation and the end of the start delay, and whichever comes second
// starts it. chainStarted keeps a repeated confirmation from starting it again.
void FOTAHandler::setConfirmed()
{
    confirmed = true;
    if (chainDue && !chainStarted)
        startChain();
}

void FOTAHandler::startChain()
{
    chainStarted = true;
    listener.deviceText("set btton");
    sendSubscription(V2StreamDecoder::buttonType, 1, buttonParameter);
}

// Bit 0 of the flags asks for the single kind 0 and overrides the rest; otherwise bits 1 to 4
// select kinds 1 to 4. Flags 6 with parameter 0x1802 give two entries, 01 00 00 18 02 and 02 00 00
// 18 02, in a message of 12 bytes.
int FOTAHandler::sendSubscription(uint8_t type, int flags, uint32_t parameter)
{
    // Cleared before the request goes out, so that channels of an earlier subscription do not
    // linger.
    if (auto* table = decoder.tableFor(type))
        table->channels.fill(0);
    listener.deviceText("sub unsub type: " + juce::String(type));

    uint8_t kinds[5];
    int count = 0;
    if ((flags & 1) != 0)
        kinds[count++] = 0;
    else
        for (int kind = 1; kind <= 4; ++kind)
            if ((flags >> kind & 1) != 0)
                kinds[count++] = (uint8_t)kind;

    uint8_t request[2 + 5 * 5] = {type, (uint8_t)count};
    for (int i = 0; i < count; ++i)
    {
        uint8_t* entry = request + 2 + 5 * i;
        entry[0] = kinds[i];
        for (int b = 0; b < 4; ++b)
            entry[1 + b] = (uint8_t)(parameter >> (24 - 8 * b));
    }
    return link.sendPayload(request, 2 + 5 * count);
}

void FOTAHandler::d_comms_sysex_rx(const uint8_t* data, size_t length)
{
    // The decoded type selects the next subscription: button, hit, pad, then orientation, which
    // has no case and so ends the chain. A repeated answer sends the request after it again.
    switch (decoder.decode(data, length))
    {
    case V2StreamDecoder::buttonType:
        afterDelay(chainStepDelayMs, [this] { sendSubscription(V2StreamDecoder::hitType, 6, hitParameter); });
        break;
    case V2StreamDecoder::hitType:
        afterDelay(chainStepDelayMs, [this] { sendSubscription(V2StreamDecoder::padType, 1, padParameter); });
        break;
    case V2StreamDecoder::padType:
        afterDelay(chainStepDelayMs,
                   [this] { sendSubscription(V2StreamDecoder::orientationType, 6, orientationParameter); });
        break;
    default:
        break;
    }
}

// Pads and parameters

void FOTAHandler::vx_comms_set_drum(int pad, const drum_t& drum)
{
    std::array<uint8_t, 2 + drum_t::wireSize> message{padDescription, (uint8_t)pad};
    const auto bytes = drum.toBytes();
    std::copy(bytes.begin(), bytes.end(), message.begin() + 2);
    // The delay grows with the pad number, so a whole kit queued in one loop goes out spaced; a
    // negative pad gets no delay. The closure holds its own copy of the message, since the local
    // one is gone by then.
    afterDelay(juce::jmax(0, pad) * padSpacingMs,
               [this, message] { link.sendPayload(message.data(), (int)message.size()); });
}

int FOTAHandler::sendParameter(uint8_t id, uint8_t v0, uint8_t v1, uint8_t v2, uint8_t v3)
{
    const uint8_t message[9] = {setParameter, 0, 0, 0, id, v0, v1, v2, v3};
    return link.sendPayload(message, 9);
}

void FOTAHandler::setPedalPlayingStyle(bool heelUp, int a, int b, int c)
{
    sendParameter(8, heelUp ? 1 : 0, (uint8_t)a, (uint8_t)b, (uint8_t)c);
    afterDelay(pedalFollowUpDelayMs, [this] { sendParameter(7, 0, 0, 0, 1); });
}

void FOTAHandler::setPedalDrumkitRole(int role, int pedal)
{
    // Same layout as sendParameter with id 15, built here because the listener's text shows the
    // bytes too.
    const uint8_t message[9] = {setParameter, 0, 0, 0, 15, 0, 0, (uint8_t)role, (uint8_t)pedal};
    listener.deviceText(">>> SYSEX " + juce::String::toHexString(message, 9));
    link.sendPayload(message, 9);
}

// Firmware

void FOTAHandler::startFota(SharedBytes image, int firmwareKind, int version)
{
    const auto type = FirmwareImageType::forKind(firmwareKind);
    // Returns before halvedProgress changes, so a declined image does not alter the progress scale
    // of a transfer under way.
    if (image == nullptr || image->size() < 8 || image->size() > BlobTransfer::maxImageSize)
    {
        listener.fotaResult(BlobTransfer::resultDeclined);
        return;
    }
    halvedProgress = type.halvedProgress;
    transfer.start(std::move(image), (uint32_t)version, (uint8_t)type.imageType);
}

// True means that the message was a firmware answer, even when it is too short and therefore
// ignored; false leaves it to the caller.
bool FOTAHandler::handleFirmwareMessage(const uint8_t* data, size_t length)
{
    if (data == nullptr || length < 2 || data[0] != firmwareAnswer)
        return false;
    switch (data[1])
    {
    case headerAnswer:
        if (length >= 3)
            transfer.headerAcknowledged(data[2]);
        return true;
    case burstAnswer:
        // Two leading bytes and a three-byte number precede the bitmap, hence the 5.
        if (length >= 5 + BlobTransfer::bitmapBytes)
            transfer.burstAcknowledged(bigEndian(data + 2, 3), data + 5);
        return true;
    case confirmAnswer:
        if (length >= 3)
            transfer.confirmationReceived(data[2]);
        return true;
    case stageAnswer:
        if (length >= 4)
        {
            const int stage = data[2];
            const int value = data[3];
            // The high bit marks a result, with its code in the low seven bits: 0x85 is result 5.
            // Without it the value is a percentage.
            if ((value & 0x80) != 0)
            {
                listener.deviceText("fota: transfer result   stage" + juce::String(stage) + ": " +
                                    juce::String(value - 128));
                // Code 0 at stage 1 is not the end of the update, so it appears only in the text.
                if (!(stage == 1 && value == 128))
                    listener.fotaResult(value - 128);
            }
            else
            {
                listener.deviceText("fota: transfer progress stage " + juce::String(stage) + ": " +
                                    juce::String(value) + "%");
                // Continues where a halved transfer stops at 50: stage 1 covers 50 to 65 and other
                // stages 65 to 100. At 40 percent that is 56 for stage 1 and 79 otherwise.
                listener.fotaProgress(stage == 1 ? 50 + 15 * value / 100 : 65 + 35 * value / 100);
            }
        }
        return true;
    default:
        return false;
    }
}

int FOTAHandler::sendTransferMessage(const uint8_t* payload, int length)
{
    return link.sendPayload(payload, length);
}

void FOTAHandler::transferSetup()
{
    listener.fotaStarted();
    listener.deviceText("FOTA setup");
    // Flags and count left by an earlier transfer are cleared before the timer starts, or its
    // first tick could act on them.
    sent = false;
    kick = false;
    tickCount = 0;
    timer->start(timerIntervalMs);
}

void FOTAHandler::transferTeardown()
{
    listener.deviceText("FOTA teardown");
    timer->stop();
    listener.fotaEnded();
}

void FOTAHandler::transferEvent(int event, int a, int b)
{
    switch (event)
    {
    case BlobTransfer::eventProgress:
    {
        // Summed and multiplied in 64 bits, since a byte count times 100 can exceed an int. With a
        // = 300 and b = 100 the progress is 75, or 37 when halved.
        const int64_t total = (int64_t)a + b;
        if (total > 0)
            listener.fotaProgress((int)((int64_t)a * (halvedProgress ? 50 : 100) / total));
        listener.deviceText("fota: transfer progress " + juce::String(a) + " / " + juce::String(total));
        break;
    }
    case BlobTransfer::eventConfirmation:
        // Zero is not a final result here; eventFinished or the stage reports bring that.
        if (a != 0)
            listener.fotaResult(a);
        break;
    case BlobTransfer::eventFinished:
        listener.deviceText("fota: transfer finished res:" + juce::String(a));
        // When progress is halved, success only means that the first half is done, so the result
        // is left to the stage reports; a failure is passed on at once.
        if (!(halvedProgress && a == BlobTransfer::resultSuccess))
            listener.fotaResult(a);
        break;
    default:
        break;
    }
}

void FOTAHandler::timerTick()
{
    // The count must exceed the limit, so the engine's regular tick comes once in
    // ticksPerEngineTick + 1 timer ticks.
    if (++tickCount > ticksPerEngineTick)
    {
        tickCount = 0;
        // The regular tick below already serves a waiting kick, which would otherwise tick the
        // engine a second time.
        kick = false;
        transfer.tick();
    }
    if (sent)
    {
        // Cleared before the call, so that a flag raised during it survives for a later tick.
        sent = false;
        transfer.sendNextInBurst();
    }
    if (kick)
    {
        kick = false;
        transfer.tick();
    }
}
} // namespace kadenzo
