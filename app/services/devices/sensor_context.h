#pragma once

#include "services/clock/clock.h"
#include "services/devices/delayed_calls.h"
#include "services/devices/device_services.h"

namespace kadenzo
{

// What the sensors of one SensorsModel share: the services and the delayed
// calls, which stay as long as a Sensor that may start one. UI thread only.
class SensorContext
{
public:
    explicit SensorContext(DeviceServices services)
        : services(std::move(services)), delayed(clockOrSystem(this->services.clock))
    {
    }

    DeviceServices services;
    DelayedCalls delayed;
};

} // namespace kadenzo
