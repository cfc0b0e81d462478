#pragma once

#include "devices/device_clock.h"
#include "devices/device_comm_handler.h"
#include "devices/midi_port_system.h"
#include "devices/sysex_handler.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kadenzo
{
class V2Connection;
class V2Handler;

// One connected MIDI port pair with its sensor state; reference-counted so
// that messages and callbacks can keep the entry they came from. Entries are
// created, shut down and destroyed on the message thread: a command thread
// that drops the last reference hands the entry back to it.
class MidiDeviceEntry : public juce::ReferenceCountedObject,
                        private SysexHandler::Listener,
                        private SysexHandler::MidiSysexSender
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceEntry>;

    enum State
    {
        stateNew = 0,
        stateHelloSent = 1,
        stateVX1Answering = 2,
        statePlainMidi = 3
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) = 0;
        virtual void deviceStateChanged() = 0;
    };

    MidiDeviceEntry(const juce::String& name, juce::String identifier,
                    std::shared_ptr<DeviceClock> clock = DeviceClock::system(), uint64_t id = allocateId());
    ~MidiDeviceEntry() override;

    // A number no other entry of this process has, ever: incoming messages
    // are keyed by it.
    static uint64_t allocateId() noexcept;
    uint64_t getId() const noexcept { return id; }

    // Called by every entry's destructor with its identifier, on the thread
    // that destroys it (diagnostics and tests); null for none.
    static void setDestructionObserver(std::function<void(const juce::String& identifier)> observer);

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getIdentifier() const noexcept { return identifier; }

    // Sensor fields, read and written on the message thread.
    juce::String getSensorId() const { return sensorId; }
    juce::String getFirmware() const { return firmware; }
    juce::String getHardware() const { return hardware; }
    juce::String getTemperature() const { return temperature; }
    int getBattery() const noexcept { return battery; }
    bool isFoot() const noexcept { return foot; }
    void setFoot(bool isOnFoot) noexcept { foot = isOnFoot; }
    bool isVX1() const noexcept { return vx1.load(); }
    bool isVX2() const noexcept { return vx2.load(); }
    void setVX2(bool confirmed) noexcept { vx2 = confirmed; }
    int getState() const noexcept { return state.load(); }
    const kit_config_t& getKitConfig() const noexcept { return kitConfig; }
    kit_config_t& getKitConfig() noexcept { return kitConfig; }

    // The hello went unanswered; the second flag is the synthesiser's.
    bool hasNoAnswer() const noexcept { return noAnswer.load(); }
    void setNoAnswer(bool value) noexcept { noAnswer = value; }
    bool hasNoAnswerAcknowledged() const noexcept { return noAnswerAcknowledged.load(); }
    void setNoAnswerAcknowledged(bool value) noexcept { noAnswerAcknowledged = value; }

    // Supervision times, ms since the epoch (message thread).
    double lastPoll = 0;
    double lastAnswer = 0;

    SysexHandler& getSysexHandler() noexcept { return *sysex; }
    void addRequest(ConfigRequest::Ptr request) { commands->addRequest(std::move(request)); }
    DeviceCommHandler& getCommandQueue() noexcept { return *commands; }

    void addListener(Listener* listener) { listeners.addIfNotAlreadyThere(listener); }
    void removeListener(Listener* listener) { listeners.removeFirstMatchingValue(listener); }

    // The port pair and the input's callback; the entry owns the ports until
    // shutdown and keeps the callback as long as it lives.
    void setPorts(std::unique_ptr<MidiInputPort> input, std::unique_ptr<MidiOutputPort> output,
                  std::shared_ptr<MidiInputPort::Callback> inputCallback = nullptr);
    void startInput();
    // Raised when the entry reports its versions (hardware known): read on the
    // input port's thread. Message thread, before the input starts.
    void setSensorFlag(std::shared_ptr<std::atomic<bool>> flag) { sensorFlag = std::move(flag); }

    // Whether the entry is in the device handler's list; cleared on removal.
    bool isListed() const noexcept { return listed.load(); }
    void setListed(bool value) noexcept { listed = value; }

    // Sends one MIDI message now on the output. Any thread.
    void sendNow(const juce::MidiMessage& message);

    // The second-generation protocol handler of this entry.
    V2Handler& getV2Handler() noexcept;
    // Starts the VX2 hello unless the entry is confirmed already or a hello
    // is out. Message thread.
    void startVX2Handshake();

    // Starts the VX1 hello unless the entry is confirmed already or the
    // hello is out. Message thread.
    void startVX1Handshake();

    // Taken out of service: stops the command thread and closes the ports.
    // Called when the entry leaves the device list; the entry may live on in
    // the hands of others.
    void shutdown();

    // MidiSysexSender
    int sendSysex(const uint8_t* data, int length) override;
    void onResponseTimeout() override;

private:
    // SysexHandler::Listener (message thread)
    void onHello(const hello_t&) override;
    void onStatusStatic(const status_static_t&) override;
    void onStatusDynamic(const status_dynamic_t&) override;
    void onCrashDump(const uint8_t*, int) override { releaseIfVX1(); }
    void onPadConfigSet(uint8_t) override { releaseIfVX1(); }
    void onPadConfig(const pad_config_t&) override { commands->releaseWait(); }
    void onPadConfigList(uint16_t) override { releaseIfVX1(); }
    void onPadRemove(uint8_t) override { releaseIfVX1(); }
    void onKitConfigSet() override { releaseIfVX1(); }
    void onKitConfig(const kit_config_t&) override;
    void onConfigHash(uint32_t) override { releaseIfVX1(); }
    void onConfigCommit() override { releaseIfVX1(); }
    void onConfigLoad() override { releaseIfVX1(); }
    void onEnterDfu() override { releaseIfVX1(); }
    void onReset() override { releaseIfVX1(); }
    void onDebug(uint32_t a, uint32_t b) override;
    void onError(uint8_t) override { releaseIfVX1(); }

    void releaseIfVX1();
    void queue(int type);

    juce::String name;
    const juce::String identifier;
    const std::shared_ptr<DeviceClock> clock;
    const uint64_t id;

    std::atomic<bool> listed{false};
    std::atomic<bool> vx1{false};
    std::atomic<bool> vx2{false};
    std::atomic<bool> noAnswer{false};
    std::atomic<bool> noAnswerAcknowledged{false};
    std::atomic<int> state{stateNew};
    bool foot = false;
    int battery = 0;
    juce::String firmware, hardware, temperature, sensorId;
    std::shared_ptr<std::atomic<bool>> sensorFlag;
    kit_config_t kitConfig = {};

    SysexHandler::Ptr sysex;
    std::shared_ptr<DeviceCommHandler> commands;
    juce::Array<Listener*> listeners;

    std::mutex portMutex;
    std::shared_ptr<MidiInputPort::Callback> inputCallback;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;

    std::unique_ptr<V2Connection> v2;
};
} // namespace kadenzo
