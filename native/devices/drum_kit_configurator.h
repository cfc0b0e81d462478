#pragma once

#include "devices/config_request.h"
#include "devices/fota_handler.h"
#include "devices/v2_scheduler.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace kadenzo
{
// Turns a kit layout (JSON array, one element per pad) into the pad zones of
// the connected sensors: one pad description per pad for a VX2 set, or pad
// configuration requests for each VX1 sensor. Kit changes within 1.5 s of a
// run are folded into one delayed run with the newest layout.
class DrumKitConfigurator
{
public:
    static constexpr int foldWindowMs = 1500;
    static constexpr int delayedRunMs = 1600;
    static constexpr int padCount = 16;

    // A first-generation sensor as the configurator sees it.
    class Vx1Target
    {
    public:
        virtual ~Vx1Target() = default;
        virtual bool isFoot() const = 0;
        virtual bool isConfirmedVx1() const = 0;
        virtual int getState() const = 0;
        virtual juce::String getSensorId() const = 0;
        virtual void addRequest(ConfigRequest::Ptr request) = 0;
    };

    // The connected devices, read at each run.
    class Devices
    {
    public:
        virtual ~Devices() = default;
        // The pad builder of the last VX2-confirmed set in the list, or null.
        virtual FOTAHandler* lastConfirmedSet() = 0;
        virtual std::vector<std::shared_ptr<Vx1Target>> entries() = 0;
    };

    // The message thread's scheduler and the device handler's list.
    DrumKitConfigurator();
    DrumKitConfigurator(V2Scheduler& scheduler, std::unique_ptr<Devices> devices);
    ~DrumKitConfigurator();

    // An empty sensor id means all sensors.
    void setupDrumKit(const juce::String& kitJson, const juce::String& sensorId);

private:
    void configureSet(FOTAHandler& set, const juce::var& layout);
    void configureVx1(Vx1Target& target, const juce::var& layout);

    V2Scheduler& scheduler;
    std::unique_ptr<Devices> devices;
    int64_t lastRunMs = 0;
    juce::String pending;
    std::shared_ptr<char> alive = std::make_shared<char>();
};
} // namespace kadenzo
