/*
 * Runs one connected port pair: it sends the hello, takes in the sensor's answers and owns the
 * ports. For a VX1 the answers drive a chain, each queuing the next request: hello, static status,
 * kit configuration, dynamic status. The first dynamic status moves the state to answering,
 * whereas an unanswered hello ends in plain MIDI. Sending, starting and closing share portMutex,
 * so a message sent after shutdown is dropped rather than reaching a closed port.
 */
#include "devices/midi_device_entry.h"

#include "devices/v2_connection.h"
#include "devices/vx_handshake.h"

#include <cstring>

namespace kadenzo
{
namespace
{
// Names containing "VX1 " or "VX2 ", trailing space included, get a dash and eight random hex
// digits, so two sets with equal port names can be told apart. "VX1 Pad" might become "VX1
// Pad-3f9a02c1"; other names stay as they are.
juce::String decoratedName(const juce::String& name)
{
    const auto trimmed = name.trimStart();
    if (trimmed.contains("VX1 ") || trimmed.contains("VX2 "))
        return name + "-" + juce::Uuid().toString().substring(0, 8).toLowerCase();
    return name;
}

// Bytes are written in hex without padding, so 0x0A, 0xB4 gives "a:b4".
juce::String sensorIdText(const uint8_t (&id)[6])
{
    juce::StringArray parts;
    for (auto byte : id)
        parts.add(juce::String::toHexString(int(byte)));
    return parts.joinIntoString(":");
}

constexpr uint32_t hoverReport = 0x80000000u;

std::atomic<uint64_t> lastId{0};

std::mutex observerMutex;
std::function<void(const juce::String&)>& destructionObserver()
{
    static std::function<void(const juce::String&)> observer;
    return observer;
}
} // namespace

uint64_t MidiDeviceEntry::allocateId() noexcept
{
    return ++lastId;
}

void MidiDeviceEntry::setDestructionObserver(std::function<void(const juce::String&)> observer)
{
    const std::lock_guard<std::mutex> lock(observerMutex);
    destructionObserver() = std::move(observer);
}

MidiDeviceEntry::MidiDeviceEntry(const juce::String& portName, juce::String portIdentifier,
                                 std::shared_ptr<DeviceClock> deviceClock, uint64_t entryId)
    : name(decoratedName(portName)), identifier(std::move(portIdentifier)), clock(std::move(deviceClock)),
      id(entryId)
{
    // The order matters: the V2 connection is given the sysex handler, so that must exist first.
    sysex = new SysexHandler(*this, listed);
    sysex->addListener(this);
    commands = std::make_shared<DeviceCommHandler>(*this, name, clock);
    v2 = std::make_unique<V2Connection>(*this, *sysex);
}

V2Handler& MidiDeviceEntry::getV2Handler() noexcept
{
    return v2->getHandler();
}

void MidiDeviceEntry::startVX2Handshake()
{
    if (vx1.load() || vx2.load() || state.load() == stateHelloSent)
        return;
    // Set before the hello goes out, so a second call is turned away and a timeout finds the state
    // it expects.
    state = stateHelloSent;
    v2->startHandshake();
}

MidiDeviceEntry::~MidiDeviceEntry()
{
    shutdown();
    // The observer runs with this mutex held, so it must neither replace the observer nor destroy
    // another entry, or the thread would lock itself out.
    const std::lock_guard<std::mutex> lock(observerMutex);
    if (destructionObserver())
        destructionObserver()(identifier);
}

void MidiDeviceEntry::setPorts(std::unique_ptr<MidiInputPort> in, std::unique_ptr<MidiOutputPort> out,
                               std::shared_ptr<MidiInputPort::Callback> callback)
{
    const std::lock_guard<std::mutex> lock(portMutex);
    inputCallback = std::move(callback);
    input = std::move(in);
    output = std::move(out);
}

void MidiDeviceEntry::startInput()
{
    const std::lock_guard<std::mutex> lock(portMutex);
    if (input != nullptr)
        input->start();
}

void MidiDeviceEntry::shutdown()
{
    listed = false;
    commands->stop();
    std::unique_ptr<MidiInputPort> oldInput;
    std::unique_ptr<MidiOutputPort> oldOutput;
    {
        const std::lock_guard<std::mutex> lock(portMutex);
        if (input != nullptr)
            input->stop();
        // Moving the ports out leaves null members, so a repeated call, such as the destructor's,
        // finds nothing to close.
        oldInput = std::move(input);
        oldOutput = std::move(output);
    }
    // Closed outside the lock: closing an input waits for its callback thread.
}

void MidiDeviceEntry::sendNow(const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> lock(portMutex);
    if (output != nullptr)
        output->sendMessageNow(message);
}

int MidiDeviceEntry::sendSysex(const uint8_t* data, int length)
{
    // JUCE adds the leading 0xF0 and closing 0xF7, so data must come without them.
    sendNow(juce::MidiMessage::createSysExMessage(data, length));
    return 0;
}

void MidiDeviceEntry::onResponseTimeout()
{
    int expected = stateHelloSent;
    // Only a hello still pending turns into plain MIDI; a timeout that comes after the state has
    // moved on changes nothing.
    if (!state.compare_exchange_strong(expected, statePlainMidi))
        return;
    noAnswer = true;
    // Controller 120 (All Sound Off) on MIDI channel 2.
    sendNow(juce::MidiMessage(0xB1, 0x78, 0x00));
}

void MidiDeviceEntry::startVX1Handshake()
{
    if (vx1.load() || vx2.load() || state.load() == stateHelloSent)
        return;
    state = stateHelloSent;
    queue(ConfigRequest::hello);
}

void MidiDeviceEntry::queue(int type)
{
    commands->addRequest(new ConfigRequest(type));
}

void MidiDeviceEntry::releaseIfVX1()
{
    if (vx1.load())
        commands->releaseWait();
}

void MidiDeviceEntry::onHello(const hello_t& hello)
{
    // Released before the constant is checked, so a hello with the wrong constant still ends the
    // wait but leaves the entry unconfirmed.
    commands->releaseWait();
    if (std::memcmp(hello.constant, kVxHandshakeConstant.data(), kVxHandshakeConstant.size()) != 0)
        return;
    vx1 = true;
    queue(ConfigRequest::statusStatic);
}

void MidiDeviceEntry::onStatusStatic(const status_static_t& status)
{
    if (!vx1.load())
        return;
    commands->releaseWait();
    sensorId = sensorIdText(status.sensor_id);
    firmware = juce::String(int(status.firmware));
    hardware = juce::String(int(status.hardware));
    // From here on the input callback tags this port's messages as coming from a sensor.
    if (sensorFlag != nullptr)
        sensorFlag->store(true);
    queue(ConfigRequest::kitConfigGet);
}

void MidiDeviceEntry::onStatusDynamic(const status_dynamic_t& status)
{
    if (!vx1.load())
        return;
    commands->releaseWait();
    lastAnswer = clock->nowMs();
    battery = status.state[2];
    // The raw value counts half degrees: 47 reads as 23.5°C. The literal is split because a C
    // directly after \xb0 would be read as another hex digit.
    temperature = juce::String(status.temperature * 0.5) + juce::String(juce::CharPointer_UTF8("\xc2\xb0"
                                                                                               "C"));
    // Listeners hear only of the change into answering, not of each later poll answer.
    if (state.exchange(stateVX1Answering) != stateVX1Answering)
        for (int i = listeners.size(); --i >= 0;)
            listeners.getUnchecked(juce::jmin(i, listeners.size() - 1))->deviceStateChanged();
}

void MidiDeviceEntry::onKitConfig(const kit_config_t& config)
{
    if (!vx1.load())
        return;
    commands->releaseWait();
    // Bit 0 of the third byte marks a foot sensor: 0x03 sets it, 0x02 clears it.
    foot = (config.bytes[2] & 1) != 0;
    kitConfig = config;
    queue(ConfigRequest::statusDynamic);
}

void MidiDeviceEntry::onDebug(uint32_t a, uint32_t b)
{
    if (!vx1.load())
        return;
    // Hover reports don't release the command wait, so they can't be taken for the answer to a
    // pending request.
    if (a != hoverReport)
    {
        commands->releaseWait();
        return;
    }
    const Ptr self(this);
    for (int i = listeners.size(); --i >= 0;)
    {
        i = juce::jmin(i, listeners.size() - 1);
        if (i < 0)
            break;
        // The low byte goes out whole and the next five bits are the pad, 0 to 31: b = 0x0325
        // gives 37 and pad 3.
        listeners.getUnchecked(i)->hoverStateChanged(self, int(b & 0xFF), int((b >> 8) & 0x1F));
    }
}
} // namespace kadenzo
