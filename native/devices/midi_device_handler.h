#pragma once

#include "devices/device_clock.h"
#include "devices/midi_device_entry.h"
#include "devices/midi_port_system.h"
#include "devices/v2_handler.h"
#include "interface/message_thread_timer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kadenzo
{
// Connects, probes and supervises the MIDI ports; one per process. Incoming
// messages are queued on the ports' callback threads and delivered, each
// with the entry it came from, on the message thread. Port-thread listeners
// hear each message first, on the port's own thread, so that a hit reaches
// the audio thread without waiting for the message thread.
class MidiDeviceHandler : private MidiDeviceEntry::Listener,
                          private juce::AsyncUpdater,
                          private MessageThreadTimer
{
public:
    static constexpr int supervisionPeriodMs = 251;
    static constexpr double openGiveUpMs = 5000;
    static constexpr double pollIntervalMs = 1000;
    static constexpr double silenceLimitMs = 5000;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void handleIncomingMidiMessage(MidiDeviceEntry::Ptr /*entry*/, const juce::MidiMessage&) {}
        virtual void devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices) = 0;
        virtual void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) = 0;
    };

    // Hears every incoming message on the thread of the port it came from,
    // before the message thread does. Must be quick and thread-safe; the
    // handler holds its lock for the call, so it must not call back in.
    class PortThreadListener
    {
    public:
        virtual ~PortThreadListener() = default;
        // `fromSensor`: the entry is a sensor that has reported its versions.
        virtual void handleMidiOnPortThread(bool fromSensor, const juce::MidiMessage& message) = 0;
    };

    // The process-wide handler on the system's MIDI ports, supervising.
    static MidiDeviceHandler& getInstance();
    // Whether getInstance() has made it yet (it opens ports and threads).
    static bool instanceExists() noexcept;

    // A handler of its own (tests): supervision runs only through supervise()
    // unless startSupervision is set; then it ticks while there are entries.
    MidiDeviceHandler(std::shared_ptr<MidiPortSystem> ports, std::shared_ptr<DeviceClock> clock,
                      bool startSupervision);
    ~MidiDeviceHandler() override;

    // Replaces the ports and the clock (before any device is connected).
    void setPortSystem(std::shared_ptr<MidiPortSystem> ports);
    void setClock(std::shared_ptr<DeviceClock> clock);
    MidiPortSystem& getPortSystem() noexcept { return *portSystem; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    // Any thread. Removing waits for a call in progress on a port's thread.
    void addPortThreadListener(PortThreadListener* listener);
    void removePortThreadListener(PortThreadListener* listener);

    // The listener that every new entry's second-generation handler gets.
    void setV2Listener(V2Handler::Listener* listener) noexcept { v2Listener = listener; }

    // Guards `devices`; recursive.
    juce::CriticalSection& getDeviceLock() noexcept { return deviceLock; }
    // Callers hold the device lock.
    const juce::ReferenceCountedArray<MidiDeviceEntry>& getDevices() const noexcept { return devices; }

    // The entry with that name, or null. Message thread.
    MidiDeviceEntry::Ptr getDeviceEntry(const juce::String& name);

    // Message thread. The ports are opened on a worker; the entry is inserted,
    // reported and probed back on the message thread.
    void connectDevice(const juce::String& name, const juce::String& identifier);
    void disconnectDevice(const juce::String& name, const juce::String& identifier);

    // Removes every entry whose port is not among the inputs and reports the
    // new list when one went. Callers hold the device lock.
    void removeVanishedDevices(const juce::Array<MidiPortInfo>& inputs);

    // One supervision tick. Message thread.
    void supervise();

    // Connections whose ports are still being opened.
    int pendingConnections() const noexcept { return pendingOpens.load(); }

    // For good: waits for a port being opened, closes every port and ends the
    // ports' threads and the opener's; later connections are refused.
    // Message thread.
    void shutdown();

private:
    class EntryInput;
    // A port's thread: hands the message to the port-thread listeners and
    // queues it for the entry with that id.
    void post(uint64_t entryId, bool fromSensor, const juce::MidiMessage& message);
    void handleAsyncUpdate() override;
    void timerCallback() override { supervise(); }
    void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) override;
    void deviceStateChanged() override { notifyDevicesChanged(); }

    void finishConnect(const juce::String& name, const juce::String& identifier, uint64_t entryId,
                       std::unique_ptr<MidiInputPort> input, std::unique_ptr<MidiOutputPort> output,
                       std::shared_ptr<MidiInputPort::Callback> callback);
    void startHandshake(MidiDeviceEntry& entry);
    void removeAt(int index);
    void notifyDevicesChanged();
    juce::ReferenceCountedArray<MidiDeviceEntry> snapshot();

    std::shared_ptr<MidiPortSystem> portSystem;
    std::shared_ptr<DeviceClock> clock;

    juce::CriticalSection deviceLock;
    juce::ReferenceCountedArray<MidiDeviceEntry> devices;
    juce::Array<Listener*> listeners;
    V2Handler::Listener* v2Listener = nullptr;
    double lastTick = 0;
    bool supervising = false;

    juce::CriticalSection portThreadLock;
    juce::Array<PortThreadListener*> portThreadListeners;

    juce::CriticalSection mailboxLock;
    // Keyed by entry id, not by port: a freed port's address may come back.
    std::vector<std::pair<uint64_t, juce::MidiMessage>> mailbox;

    std::atomic<int> pendingOpens{0};
    // Null after shutdown().
    std::unique_ptr<juce::ThreadPool> opener = std::make_unique<juce::ThreadPool>(1);

    JUCE_DECLARE_WEAK_REFERENCEABLE(MidiDeviceHandler)
};
} // namespace kadenzo
