#pragma once

#include "devices/midi_device_entry.h"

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

// The protocol handler of a second-generation sensor set.
class V2Handler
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
};
} // namespace kadenzo
