/*
 * Parses a kit layout and passes it to the connected sensors. A confirmed set takes the whole
 * layout and ends the run; without one, each matching first-generation target gets its own
 * requests. A call within the fold window of the last run only stores its text, and a delayed call
 * later runs the newest stored text. The run time and stored text have no lock, so setupDrumKit
 * and the scheduler's callbacks must not overlap.
 */
#include "devices/drum_kit_configurator.h"

#include "devices/kit_devices.h"

namespace kadenzo
{
namespace
{
struct Zone
{
    int note;
    float a[3];
    float b[3];
};

// The orientation zone of a pad by its normal note.
constexpr Zone zones[] = {
    {38, {-100, 0, 100}, {100, 0, 100}},        {41, {340, -148, 0}, {435, -246, 0}},
    {42, {-311, -301, 311}, {-224, -246, 279}}, {45, {279, 311, 333}, {371, 246, 290}},
    {49, {-257, 355, 497}, {-191, 377, 519}},   {50, {-82, 355, 388}, {90, 355, 388}},
    {51, {510, -322, 246}, {574, -366, 246}},
};

// The fallback serves an absent key or an element that is not an object. A key that holds null or
// non-numeric text gives 0 instead.
int intOf(const juce::var& pad, const char* key, int missing)
{
    const auto* object = pad.getDynamicObject();
    if (object == nullptr || !object->hasProperty(key))
        return missing;
    return (int)object->getProperty(key);
}

juce::String textOf(const juce::var& pad, const char* key)
{
    const auto* object = pad.getDynamicObject();
    return object != nullptr ? object->getProperty(key).toString() : juce::String();
}

// Text that fails to parse becomes a void var of size 0, which configureSet turns into sixteen
// empty pad descriptions.
int sizeOf(const juce::var& layout)
{
    return layout.isArray() ? layout.size() : 0;
}
} // namespace

DrumKitConfigurator::DrumKitConfigurator()
    : DrumKitConfigurator(V2Scheduler::messageThread(), std::make_unique<KitDevices>())
{
}

DrumKitConfigurator::DrumKitConfigurator(V2Scheduler& schedulerToUse, std::unique_ptr<Devices> devicesToUse)
    : scheduler(schedulerToUse), devices(std::move(devicesToUse))
{
}

DrumKitConfigurator::~DrumKitConfigurator() = default;

void DrumKitConfigurator::setupDrumKit(const juce::String& kitJson, const juce::String& sensorId)
{
    if (kitJson.isEmpty())
        return;

    const auto now = (int64_t)scheduler.nowMs();
    // After a run at 10000, calls at 10500 and 11200 both fold. The first schedules a run for
    // 12100, which is past the window and uses the text of the second.
    if (lastRunMs != 0 && now - lastRunMs <= foldWindowMs)
    {
        const bool scheduled = pending.isNotEmpty();
        pending = kitJson;
        if (!scheduled)
        {
            // The scheduled call can outlast this object, so it checks the token before it touches
            // a member.
            std::weak_ptr<char> guard = alive;
            scheduler.callAfter(delayedRunMs,
                                [this, guard]
                                {
                                    if (guard.expired())
                                        return;
                                    const auto layout = pending;
                                    pending.clear();
                                    // Sensor ids of folded calls are not kept: with no set
                                    // connected, the delayed run addresses all entries.
                                    setupDrumKit(layout, {});
                                });
        }
        return;
    }
    // This run replaces the stored text; a delayed call still outstanding then finds it empty and
    // does nothing.
    pending.clear();
    lastRunMs = now;

    const auto layout = juce::JSON::parse(kitJson);
    if (auto* set = devices->lastConfirmedSet())
    {
        configureSet(*set, layout);
        return;
    }
    for (auto& target : devices->entries())
        if (sensorId.isEmpty() || target->getSensorId() == sensorId)
            configureVx1(*target, layout);
}

void DrumKitConfigurator::configureSet(FOTAHandler& set, const juce::var& layout)
{
    // Pad numbers 0 to 15 are all the set knows; further pads are left out.
    const int pads = juce::jmin(sizeOf(layout), padCount);
    for (int i = 0; i < pads; ++i)
    {
        const auto& pad = layout[i];
        DrumPadValues values;
        values.normalNote = intOf(pad, "note_normal", -1);
        values.leftNote = intOf(pad, "note_left", -1);
        values.rightNote = intOf(pad, "note_right", -1);
        // The set gets the yaw with its sign turned, so 30 in the layout becomes -30; configureVx1
        // passes it on unchanged.
        values.yaw = (float)-intOf(pad, "yaw", 0);
        values.pitch = (float)intOf(pad, "pitch", 0);
        values.flag = true;
        // A note without a row, such as 36, leaves both points at zero.
        for (const auto& zone : zones)
            if (zone.note == values.normalNote)
                for (int k = 0; k < 3; ++k)
                {
                    values.pointA[k] = zone.a[k];
                    values.pointB[k] = zone.b[k];
                }
        set.vx_comms_set_drum(i, drum_t::build(values));
    }
    // Clears the remaining slots so that no pad of an earlier, larger kit stays: nine pads leave 9
    // to 15 to be emptied.
    for (int i = pads; i < padCount; ++i)
        set.vx_comms_set_drum(i, drum_t{});
}

void DrumKitConfigurator::configureVx1(Vx1Target& target, const juce::var& layout)
{
    const bool confirmed = target.isConfirmedVx1();
    const bool foot = target.isFoot();
    int padNumber = 0;
    // Next row index for foot pads, first and second hand row. On a hand sensor, HandRow1,
    // HandRow2, HandRow1 become pads 0, 1, 2 with row indices 10, 20, 11.
    int rows[3] = {0, 10, 20};
    for (int i = 0; i < sizeOf(layout); ++i)
    {
        const auto& pad = layout[i];
        const auto type = textOf(pad, "type");
        int row = -1;
        if (foot && type == "Foot")
            row = 0;
        else if (!foot && type == "HandRow1")
            row = 1;
        else if (!foot && type == "HandRow2")
            row = 2;
        if (row < 0)
            continue;
        const int rowIndex = rows[row]++;
        if (confirmed)
        {
            ConfigRequest::Ptr request = new ConfigRequest(ConfigRequest::padConfigSet);
            request->padNumber = (uint8_t)padNumber;
            request->pitch = intOf(pad, "pitch", 0);
            request->yaw = intOf(pad, "yaw", 0);
            const int notes[6] = {intOf(pad, "note_normal", -1), intOf(pad, "note_left", -1),
                                  intOf(pad, "note_right", -1),  0,
                                  intOf(pad, "cc_pitch", 0),     0};
            std::copy(std::begin(notes), std::end(notes), request->notes);
            request->rowIndex = (uint8_t)rowIndex;
            // The mask removes an alpha prefix: "ff336699" leaves 0x336699.
            request->colour = textOf(pad, "color").getHexValue32() & 0xFFFFFF;
            request->name = juce::String(rowIndex);
            target.addRequest(request);
        }
        ++padNumber;
    }
    if (confirmed)
    {
        // Pad numbers run without gaps over the matching pads, so five matches mean that 5 to 15
        // are removed.
        for (int n = padNumber; n < padCount; ++n)
        {
            ConfigRequest::Ptr request = new ConfigRequest(ConfigRequest::padRemove);
            request->padNumber = (uint8_t)n;
            target.addRequest(request);
        }
        // Added last, so that it follows the pad settings and removals above.
        if (target.getState() == 2)
            target.addRequest(new ConfigRequest(ConfigRequest::configCommit));
    }
}
} // namespace kadenzo
