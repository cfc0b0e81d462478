#pragma once

#include "devices/fota_handler.h"
#include "devices/midi_device_entry.h"
#include "devices/v2_link.h"
#include "devices/v2_scheduler.h"
#include "interface/shared_bytes.h"

#include <array>
#include <cstdint>

namespace kadenzo
{
// One device record of a second-generation set, as the set reports it.
struct V2DeviceRecord
{
    int role = 0;
    int64_t deviceId = 0;
    int applicationVersion = 0;
    int bootVersion = 0;
    int softDeviceVersion = 0;
    bool charging = false;
    int battery = 0;
    int deviceSlot = 0;
};

// The protocol handler of a second-generation sensor set (a relay with its
// sticks and foot sensors behind one MIDI port): the hello, the device
// records, the session request in chunks and the set parameters; streams and
// firmware messages go to its FOTAHandler. Message thread only.
class V2Handler : private FOTAHandler::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onHandshakeDone(MidiDeviceEntry::Ptr entry) = 0;
        virtual void onAppPoll(MidiDeviceEntry::Ptr entry, int value) = 0;
        virtual void onDeviceInformation(MidiDeviceEntry::Ptr entry, const V2DeviceRecord* records,
                                         int count) = 0;
        virtual void onSessionValidation(MidiDeviceEntry::Ptr entry, const uint8_t* bytes, int length) = 0;
        virtual void onFotaStarted(MidiDeviceEntry::Ptr entry) = 0;
        virtual void onFotaProgress(MidiDeviceEntry::Ptr entry, int progress) = 0;
        virtual void onFotaResult(MidiDeviceEntry::Ptr entry, int result) = 0;
        virtual void onFotaEnded(MidiDeviceEntry::Ptr entry) = 0;
        virtual void onLogText(MidiDeviceEntry::Ptr entry, const juce::String& text) = 0;
        virtual void onRotateEvent(int16_t sensor, double heading, double pitch) = 0;
        virtual void onMoveEvent(int16_t sensor, int16_t x, int16_t y, int16_t z) = 0;
        virtual void onButtonEvent(int16_t sensor, int16_t button, bool pressed) = 0;
        virtual void onHitEvent(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) = 0;
    };

    enum State
    {
        helloSent = 0,
        idle = 1,
        sessionRequest = 2
    };

    static constexpr int maxRecords = 5;
    static constexpr int sessionChunkSize = 128;
    static constexpr int maxSessionRequest = 3 * sessionChunkSize;

    // `entry` is the owning device entry (may be null); it is handed to the
    // listeners and must outlive the handler.
    V2Handler(MidiDeviceEntry* entry, V2Link& link, V2Scheduler& scheduler = V2Scheduler::messageThread());
    ~V2Handler() override;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Sends the hello (state 0). The connection code calls it on an idle
    // handler once it receives the set's payloads.
    void sendHello();

    // One unpacked payload of the set.
    void sysexDataReceived(const uint8_t* data, size_t length);

    // Starts a session request on an idle handler: false (nothing sent) when
    // busy or when the request is longer than 384 bytes.
    bool startSessionRequest(SharedBytes request);
    void sendSessionChunk(int chunk);

    // 0x23 on an idle handler; false otherwise.
    bool requestDeviceInformationRefresh();

    int getState() const noexcept { return state; }
    bool isConfirmed() const noexcept { return confirmed; }
    const std::array<V2DeviceRecord, maxRecords>& getRecords() const noexcept { return records; }
    FOTAHandler& getFota() noexcept { return fota; }

private:
    void rxDeviceInfo(const uint8_t* data, size_t length);
    void rxSessionKey(const uint8_t* data, size_t length);
    void rxAppPoll(const uint8_t* data, size_t length);
    int chunkCount() const noexcept;
    MidiDeviceEntry::Ptr entryPtr() const { return MidiDeviceEntry::Ptr(entry); }
    template <typename Call> void forEachListener(Call&& call)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                call(*listeners.getUnchecked(i));
    }

    // FOTAHandler::Listener
    void fotaStarted() override;
    void fotaProgress(int percent) override;
    void fotaResult(int code) override;
    void fotaEnded() override;
    void deviceText(const juce::String&) override {}
    void rotateEvent(int16_t sensor, double heading, double pitch) override;
    void moveEvent(int16_t sensor, int16_t x, int16_t y, int16_t z) override;
    void buttonEvent(int16_t sensor, int16_t button, bool pressed) override;
    void hitEvent(int16_t a, int16_t b, int16_t c, int16_t d, int16_t sensor, int16_t f) override;

    MidiDeviceEntry* entry;
    V2Link& link;
    juce::Array<Listener*> listeners;
    FOTAHandler fota;
    int state = idle;
    bool confirmed = false;
    std::array<V2DeviceRecord, maxRecords> records{};
    SharedBytes session;
};
} // namespace kadenzo
