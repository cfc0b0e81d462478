/*
 * Snapshots the VX2 entries under the device lock, so callers can walk the result after the lock
 * is released.
 */
#include "devices/v2_targets.h"

namespace kadenzo
{
std::vector<MidiDeviceEntry::Ptr> V2Targets::collect(MidiDeviceHandler& handler)
{
    std::vector<MidiDeviceEntry::Ptr> targets;
    const juce::ScopedLock sl(handler.getDeviceLock());
    for (auto* entry : handler.getDevices())
        if (entry != nullptr && entry->isVX2())
            targets.emplace_back(entry);
    return targets;
}
} // namespace kadenzo
