#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kadenzo
{
// The time base of the device side: supervision, port opening and the answer
// waits of the command queues read it, so tests can run them on a clock of
// their own.
class DeviceClock
{
public:
    virtual ~DeviceClock() = default;

    // Milliseconds since the epoch.
    virtual double nowMs() = 0;

    // One step of a timed wait: waits on the event for at most `ms` of this
    // clock's time (a clock that is moved by hand waits briefly and lets the
    // caller look at the time again).
    virtual void waitStep(juce::WaitableEvent& event, int ms) = 0;

    // The wall clock.
    static std::shared_ptr<DeviceClock> system();
};
} // namespace kadenzo
