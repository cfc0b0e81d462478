/*
 * Finds an owner's timer set for a clock among its children and adds one if none matches; another
 * clock gets its own set.
 */
#include "services/clock/owner_timers.h"

namespace kadenzo
{

OwnerTimers::OwnerTimers(Clock& clock, QObject& owner) : QObject(&owner), m_timers(clock) {}

TimerSet& OwnerTimers::of(QObject& owner, Clock& clock)
{
    for (QObject* child : owner.children())
    {
        auto* timers = dynamic_cast<OwnerTimers*>(child);
        if (timers && &timers->m_timers.clock() == &clock)
        {
            return timers->m_timers;
        }
    }
    return (new OwnerTimers(clock, owner))->m_timers;
}

} // namespace kadenzo
