/*
 * Joins a virtual MIDI port to a scripted set. A received SysEx message with the right header byte
 * is unpacked and played to the script; what the script delivers passes through send(), which
 * packs it for the port. One mutex guards script and scheduler, and the scheduler is brought up to
 * the wall clock before each message is played.
 */
#include "virtual_vx2_set.h"

#include "devices/sysex_handler.h"
#include "devices/sysex_packing.h"

namespace kadenzo::test
{
VirtualVx2Set::VirtualVx2Set(VirtualMidiPortSystem& ports, const juce::String& name,
                             const juce::String& identifier)
    : port(ports.addDevice(name, identifier)), startedAt(juce::Time::getMillisecondCounterHiRes())
{
    scriptStart = scheduler.nowMs();
    set.firmwareLatencyMs = 0;
    set.deliver = [this](const Bytes& payload) { send(payload); };
    // Comes last, as a message may arrive once the receiver is in place.
    port->setReceiver([this](const juce::MidiMessage& m) { onMessage(m); });
}

VirtualVx2Set::~VirtualVx2Set()
{
    // The receiver captures `this`, so it goes before the members do.
    port->setReceiver(nullptr);
}

void VirtualVx2Set::script(const std::function<void(ScriptedVx2Set&)>& edit)
{
    const std::lock_guard<std::mutex> lock(mutex);
    edit(set);
}

std::vector<ScriptedVx2Set::Sent> VirtualVx2Set::sentWithId(uint8_t id) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    auto matching = set.sentWithId(id);
    for (auto& s : matching)
        s.at -= scriptStart;
    return matching;
}

size_t VirtualVx2Set::receivedCount() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return set.sent.size();
}

// Takes no lock: the script calls it through `deliver` while onMessage() or advanceToNow() holds
// the mutex, which is not recursive.
bool VirtualVx2Set::send(const Bytes& payload)
{
    std::vector<uint8_t> body(1 + sysex::packedSize(payload.size()));
    body[0] = SysexHandler::headerByte;
    const int packed = pack_8bit_to_sysex(body.data() + 1, payload.data(), unsigned(payload.size()));
    return packed >= 0 && port->send(juce::MidiMessage::createSysExMessage(body.data(), packed + 1));
}

void VirtualVx2Set::onMessage(const juce::MidiMessage& message)
{
    if (!message.isSysEx() || message.getSysExDataSize() < 1 ||
        message.getSysExData()[0] != SysexHandler::headerByte)
        return;
    uint8_t payload[SysexHandler::maxPayload + 1] = {};
    // A longer message is cut to the packed size of the largest payload.
    const auto packed = unsigned(
        juce::jmin(message.getSysExDataSize() - 1, int(sysex::packedSize(SysexHandler::maxPayload))));
    const int length = unpack_sysex_to_8bit(payload, message.getSysExData() + 1, packed);

    const std::lock_guard<std::mutex> lock(mutex);
    advanceLocked();
    set.sendPayload(payload, length);
    scheduler.settle();
}

void VirtualVx2Set::advanceToNow()
{
    const std::lock_guard<std::mutex> lock(mutex);
    advanceLocked();
}

void VirtualVx2Set::advanceLocked()
{
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - startedAt;
    // With scriptStart 0, 250 ms elapsed and the scheduler at 200, it advances by 50; it never
    // goes back.
    scheduler.advance(juce::jmax(0.0, scriptStart + elapsed - scheduler.nowMs()));
}
} // namespace kadenzo::test
