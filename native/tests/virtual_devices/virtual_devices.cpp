// The devices behind the test library's virtual ports. They live until the
// process ends, like the library's device handler that talks to them.
#include "virtual_devices.h"

#include "devices/midi_device_handler.h"
#include "devices/virtual_midi_port_system.h"
#include "interface/interface_state.h"
#include "sim/kit_simulator.h"
#include "virtual_vx2_set.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

// C linkage keeps the names unmangled, so a test can look them up by plain name in the loaded
// library; default visibility keeps them exported even when the build hides its other symbols.
#define KADENZO_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace kadenzo::test
{
namespace
{
// A set's firmware answers follow the burst that asked for them this late,
// so the sender has moved on to waiting for them.
constexpr int firmwareLatencyMs = 20;

// The mutex guards the two maps. No function here removes an entry, so a device pointer found
// under the lock stays valid after the lock is released.
struct VirtualDevices
{
    std::mutex mutex;
    std::shared_ptr<VirtualMidiPortSystem> ports = std::make_shared<VirtualMidiPortSystem>();
    std::map<juce::String, std::unique_ptr<KitSimulator>> kits;
    std::map<juce::String, std::unique_ptr<VirtualVx2Set>> sets;
};

VirtualDevices& devices()
{
    // Never destroyed: the library's threads may reach the ports up to the
    // process's end.
    static auto* instance = new VirtualDevices();
    return *instance;
}

juce::String text(const char* value)
{
    return value == nullptr ? juce::String() : juce::String::fromUTF8(value);
}

// The caller holds the mutex. The result is borrowed from the map, and nullptr when the identifier
// is not in it.
template <typename Device> Device* find(std::map<juce::String, std::unique_ptr<Device>>& map, const char* id)
{
    const auto found = map.find(text(id));
    return found == map.end() ? nullptr : found->second.get();
}
} // namespace
} // namespace kadenzo::test

using namespace kadenzo;
using namespace kadenzo::test;

KADENZO_TEST_EXPORT int kadenzoVirtualPortsInstall()
{
    auto ports = devices().ports;
    // Shared with the posted operation: if the wait below times out and this function returns, the
    // operation can still run later and signal an event that exists.
    auto done = std::make_shared<juce::WaitableEvent>();
    postOperation(
        [ports, done](UserActionHandler&)
        {
            MidiDeviceHandler::getInstance().setPortSystem(ports);
            done->signal();
        });
    // A result of -1 means only that ten seconds passed; the posted operation is not withdrawn and
    // may still install the ports.
    return done->wait(10000) ? 0 : -1;
}

KADENZO_TEST_EXPORT int kadenzoVirtualKitAdd(const char* name, const char* identifier)
{
    auto& d = devices();
    const std::lock_guard<std::mutex> lock(d.mutex);
    if (identifier == nullptr || d.kits.count(text(identifier)) != 0)
        return -1;
    d.kits[text(identifier)] = std::make_unique<KitSimulator>(*d.ports, text(name), text(identifier));
    return 0;
}

KADENZO_TEST_EXPORT int kadenzoVirtualKitHit(const char* identifier, int note, int velocity)
{
    auto& d = devices();
    const std::lock_guard<std::mutex> lock(d.mutex);
    auto* kit = find(d.kits, identifier);
    return kit != nullptr && kit->hit(note, velocity) ? 0 : -1;
}

KADENZO_TEST_EXPORT int kadenzoVirtualSetAdd(const char* name, const char* identifier)
{
    auto& d = devices();
    const std::lock_guard<std::mutex> lock(d.mutex);
    if (identifier == nullptr || d.sets.count(text(identifier)) != 0)
        return -1;
    auto set = std::make_unique<VirtualVx2Set>(*d.ports, text(name), text(identifier));
    // The delay is set before the set enters the map, so no other call can find it with a
    // different one.
    set->script([](ScriptedVx2Set& s) { s.firmwareLatencyMs = firmwareLatencyMs; });
    d.sets[text(identifier)] = std::move(set);
    return 0;
}

KADENZO_TEST_EXPORT int kadenzoVirtualSetAdvance(const char* identifier)
{
    auto& d = devices();
    VirtualVx2Set* set = nullptr;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        set = find(d.sets, identifier);
    }
    // From here on the mutex is released, so sending the due answers does not hold up calls for
    // other devices.
    if (set == nullptr)
        return -1;
    set->advanceToNow();
    return 0;
}

KADENZO_TEST_EXPORT int kadenzoVirtualSetSend(const char* identifier, const uint8_t* payload, int length)
{
    if (payload == nullptr || length <= 0)
        return -1;
    auto& d = devices();
    const std::lock_guard<std::mutex> lock(d.mutex);
    auto* set = find(d.sets, identifier);
    return set != nullptr && set->send(Bytes(payload, payload + length)) ? 0 : -1;
}

KADENZO_TEST_EXPORT int kadenzoVirtualSetReceived(const char* identifier, uint8_t firstByte, int index,
                                                  uint8_t* buffer, int capacity)
{
    auto& d = devices();
    VirtualVx2Set* set = nullptr;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        set = find(d.sets, identifier);
    }
    if (set == nullptr || index < 0)
        return -1;
    // The index counts only payloads that start with firstByte, not everything received.
    const auto sent = set->sentWithId(firstByte);
    if (size_t(index) >= sent.size())
        return -1;
    const auto& bytes = sent[size_t(index)].bytes;
    // The full length is returned even when less is copied: a 54-byte payload with capacity 10
    // copies 10 bytes and returns 54. A null buffer just asks for the length.
    if (buffer != nullptr && capacity > 0)
        std::memcpy(buffer, bytes.data(), std::min(bytes.size(), size_t(capacity)));
    return int(bytes.size());
}
