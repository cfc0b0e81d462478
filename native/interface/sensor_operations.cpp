/*
 * Applies sensor and pedal settings, session requests and firmware transfers to connected devices.
 * Most operations go through forEachSet, which repeats one call on the handler of each entry that
 * V2Targets collects. setSensorPlacement works differently: it looks devices up by sensor id,
 * edits their stored kit configuration and queues requests on them.
 */
#include "devices/config_request.h"
#include "devices/drum_t.h"
#include "devices/v2_handler.h"
#include "devices/v2_targets.h"
#include "interface/user_action_handler.h"

namespace kadenzo
{
namespace
{
template <typename Call> void forEachSet(Call&& call)
{
    for (auto& entry : V2Targets::collect(MidiDeviceHandler::getInstance()))
        call(entry->getV2Handler());
}

constexpr int vx1Answering = 2;
} // namespace

void UserActionHandler::setSensorPlacement(int isFoot, const juce::String& sensorId)
{
    // Only 1 means foot; any other value, 0 and 2 alike, selects the other placement.
    const bool foot = isFoot == 1;
    auto& handler = MidiDeviceHandler::getInstance();
    juce::ReferenceCountedArray<MidiDeviceEntry> snapshot;
    {
        const juce::ScopedLock sl(handler.getDeviceLock());
        // The copied array holds references, so the entries stay alive while the loop below runs
        // without the device lock.
        snapshot = handler.getDevices();
    }
    for (auto* entry : snapshot)
    {
        // The loop does not stop at the first match, so each entry that passes this test is
        // changed.
        if (entry->getSensorId() != sensorId || !entry->isVX1() || entry->getState() != vx1Answering)
            continue;
        entry->setFoot(foot);
        auto& kit = entry->getKitConfig();
        // Only bit 0 changes: 0x06 becomes 0x07 for foot, and 0x07 goes back to 0x06 otherwise.
        kit.bytes[2] = (uint8_t)(foot ? kit.bytes[2] | 1 : kit.bytes[2] & ~1);
        kit.settings[6] = foot ? 20 : 10;

        ConfigRequest::Ptr set = new ConfigRequest(ConfigRequest::kitConfigSet);
        set->kitConfig = kit;
        entry->addRequest(set);
        // Queued after the set request; keep this order, so that the commit follows the
        // configuration it is meant for.
        entry->addRequest(new ConfigRequest(ConfigRequest::configCommit));
    }
}

void UserActionHandler::setHaptics(int level)
{
    // The cast keeps the low eight bits, so 255 passes unchanged and 256 becomes 0.
    forEachSet([&](V2Handler& set) { set.getFota().sendParameter(6, 0, 0, 0, (uint8_t)level); });
}

void UserActionHandler::setPedalPlayingStyle(bool heelUp, int a, int b, int c)
{
    forEachSet([&](V2Handler& set) { set.getFota().setPedalPlayingStyle(heelUp, a, b, c); });
}

void UserActionHandler::setPedalDrumkitRole(int role, int pedal)
{
    forEachSet([&](V2Handler& set) { set.getFota().setPedalDrumkitRole(role, pedal); });
}

void UserActionHandler::setAlgorithm(int algorithm)
{
    forEachSet([&](V2Handler& set) { set.getFota().sendParameter(28, 0, 0, 0, (uint8_t)algorithm); });
}

void UserActionHandler::setDrumKitPad(int pad, const std::array<int, 12>& values, bool flag)
{
    const auto drum = drum_t::build(DrumPadValues::forPadOperation(pad, values, flag));
    forEachSet([&](V2Handler& set) { set.getFota().vx_comms_set_drum(pad, drum); });
}

void UserActionHandler::sendSessionRequest(SharedBytes data)
{
    // Sets that are busy, and requests over 384 bytes, are left alone.
    forEachSet([&](V2Handler& set) { set.startSessionRequest(data); });
}

void UserActionHandler::startFota(SharedBytes image, int firmwareType, int version)
{
    // Every transfer holds its own reference to the library's copy.
    forEachSet([&](V2Handler& set) { set.getFota().startFota(image, firmwareType, version); });
}
} // namespace kadenzo
