/*
 * Declares one class that implements two listener interfaces, so the same object can receive both
 * song and sensor callbacks. The overrides convert their arguments and post them, while some of
 * the direct posts also consult MidiDeviceHandler for the current devices.
 */
#pragma once

#include "devices/midi_device_handler.h"
#include "devices/v2_handler.h"
#include "interface/user_action_handler_listener.h"

namespace kadenzo
{
// Turns the library's callbacks into event messages for the app module.
// Stateless; safe to call from any thread.
class KadenzoInteropSender : public UserActionHandlerListener, public V2Handler::Listener
{
public:
    // UserActionHandlerListener
    void startSendingMidi() override;
    void sentAllMidi() override;
    void addMidiData(int index, double time, double duration, int note, int velocity) override;
    void musicTimeUpdated(double position, double length, double sectionStart, double sectionLength) override;
    void startSendingTimeSignatures() override;
    void addedTimeSignature(double time, int numerator, int denominator) override;
    void timeSignaturesSent() override;
    void startSendingTempos() override;
    void addedTempo(double time, double beatsPerMinute) override;
    void temposSent() override;

    // V2Handler::Listener
    void onHandshakeDone(MidiDeviceEntry::Ptr entry) override;
    void onAppPoll(MidiDeviceEntry::Ptr entry, int value) override;
    // A null records pointer is accepted; otherwise it must point to at least count records.
    void onDeviceInformation(MidiDeviceEntry::Ptr entry, const V2DeviceRecord* records, int count) override;
    void onSessionValidation(MidiDeviceEntry::Ptr entry, const uint8_t* bytes, int length) override;
    void onFotaStarted(MidiDeviceEntry::Ptr entry) override;
    // The progress counts in hundredths: 100 is posted as 1.0.
    void onFotaProgress(MidiDeviceEntry::Ptr entry, int progress) override;
    void onFotaResult(MidiDeviceEntry::Ptr entry, int result) override;
    void onFotaEnded(MidiDeviceEntry::Ptr entry) override;
    void onLogText(MidiDeviceEntry::Ptr entry, const juce::String& text) override;
    void onRotateEvent(int16_t sensor, double heading, double pitch) override;
    void onMoveEvent(int16_t sensor, int16_t x, int16_t y, int16_t z) override;
    void onButtonEvent(int16_t sensor, int16_t button, bool pressed) override;
    void onHitEvent(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) override;

    // Direct posts
    void postNoteOn(const juce::String& device, int channel, int note, double velocity, double time);
    void postLogMessage(const juce::String& text);
    // Reports the first device only, and adds this object as a listener to it if it is a confirmed
    // second-generation set.
    void postConnectedDevices();
    // Takes the array by value because the method may remove an entry before it posts the rest.
    void postMidiDevices(juce::ReferenceCountedArray<MidiDeviceEntry> devices);
    // Also has the handler remove vanished devices from its own list.
    void postBluetoothDevices();
    // Does not look at the device list; the caller decides that it is empty.
    void postDevicesEmpty();
};
} // namespace kadenzo
