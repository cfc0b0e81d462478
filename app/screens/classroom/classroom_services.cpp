/*
 * Resolves the optional clock, so that callers get a reference without testing for null.
 */
#include "screens/classroom/classroom_services.h"

#include "services/clock/clock.h"

namespace kadenzo
{

Clock& ClassroomServices::clockOrSystem() const
{
    return clock != nullptr ? *clock : systemClock();
}

} // namespace kadenzo
