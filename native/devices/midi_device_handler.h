#pragma once

#include "devices/midi_device_entry.h"
#include "devices/v2_handler.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace kadenzo
{

// Connects, probes and supervises the MIDI ports; one per process.
class MidiDeviceHandler
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices) = 0;
        virtual void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) = 0;
    };

    static MidiDeviceHandler& getInstance();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // The listener that every new entry's second-generation handler gets.
    void setV2Listener(V2Handler::Listener* listener) noexcept { v2Listener = listener; }

    // Guards `devices`; recursive.
    juce::CriticalSection& getDeviceLock() noexcept { return deviceLock; }
    // Callers hold the device lock.
    const juce::ReferenceCountedArray<MidiDeviceEntry>& getDevices() const noexcept { return devices; }

    MidiDeviceEntry::Ptr getDeviceEntry(const juce::String& name);

private:
    MidiDeviceHandler() = default;

    juce::CriticalSection deviceLock;
    juce::ReferenceCountedArray<MidiDeviceEntry> devices;
    juce::Array<Listener*> listeners;
    V2Handler::Listener* v2Listener = nullptr;
};
} // namespace kadenzo
