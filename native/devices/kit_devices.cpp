/*
 * Presents the device handler's entries to the drum kit configurator through small adapters. Each
 * adapter holds a counted reference, so a target stays usable after its entry has left the device
 * list.
 */
#include "devices/kit_devices.h"

#include "devices/v2_handler.h"
#include "devices/v2_targets.h"

namespace kadenzo
{
namespace
{
class EntryTarget : public DrumKitConfigurator::Vx1Target
{
public:
    explicit EntryTarget(MidiDeviceEntry::Ptr e) : entry(std::move(e)) {}

    bool isFoot() const override { return entry->isFoot(); }
    bool isConfirmedVx1() const override { return entry->isVX1(); }
    int getState() const override { return entry->getState(); }
    juce::String getSensorId() const override { return entry->getSensorId(); }
    void addRequest(ConfigRequest::Ptr request) override { entry->addRequest(std::move(request)); }

private:
    MidiDeviceEntry::Ptr entry;
};
} // namespace

FOTAHandler* KitDevices::lastConfirmedSet()
{
    const auto sets = V2Targets::collect(handler);
    // The pointer is borrowed from the last collected set's own handler, and is null when no set
    // was collected.
    return sets.empty() ? nullptr : &sets.back()->getV2Handler().getFota();
}

std::vector<std::shared_ptr<DrumKitConfigurator::Vx1Target>> KitDevices::entries()
{
    juce::ReferenceCountedArray<MidiDeviceEntry> snapshot;
    {
        const juce::ScopedLock sl(handler.getDeviceLock());
        // Only the copy is made under the lock; the adapters are built after it is released.
        snapshot = handler.getDevices();
    }
    std::vector<std::shared_ptr<DrumKitConfigurator::Vx1Target>> targets;
    for (auto* entry : snapshot)
        targets.push_back(std::make_shared<EntryTarget>(entry));
    return targets;
}
} // namespace kadenzo
