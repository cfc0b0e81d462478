/*
 * Keeps one process-wide clock pointer, not owned, which overlayClock resolves anew through
 * clockOrSystem on each call.
 */
#include "widgets/canvas/overlay_clock.h"

#include "services/clock/clock.h"

namespace kadenzo
{

namespace
{
Clock*& current()
{
    static Clock* clock = nullptr;
    return clock;
}
} // namespace

Clock& overlayClock()
{
    return clockOrSystem(current());
}

void setOverlayClock(Clock* clock)
{
    current() = clock;
}

} // namespace kadenzo
