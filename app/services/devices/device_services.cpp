/*
 * Resolves the optional clock, so callers get a usable reference either way.
 */
#include "services/devices/device_services.h"

#include "services/clock/clock.h"

namespace kadenzo
{

Clock& DeviceServices::clockOrSystem() const
{
    return clock ? *clock : systemClock();
}

} // namespace kadenzo
