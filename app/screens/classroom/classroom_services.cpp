#include "screens/classroom/classroom_services.h"

#include "services/clock/clock.h"

namespace kadenzo
{

Clock& ClassroomServices::clockOrSystem() const
{
    return clock != nullptr ? *clock : systemClock();
}

ClassroomServices& classroomServices()
{
    static ClassroomServices services;
    return services;
}

void resetClassroomServices()
{
    classroomServices() = {};
}

} // namespace kadenzo
