#pragma once

#include <functional>
#include <memory>

namespace kadenzo
{
// A repeating timer of the message thread.
class V2RepeatingTimer
{
public:
    virtual ~V2RepeatingTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// The time base of the second-generation protocol: the clock, delayed calls
// and repeating timers, all on the message thread. Tests drive one by hand.
class V2Scheduler
{
public:
    virtual ~V2Scheduler() = default;

    // Milliseconds since the epoch.
    virtual double nowMs() = 0;

    // Runs `call` on the message thread `delayMs` later. Callers guard
    // against having been destroyed meanwhile.
    virtual void callAfter(int delayMs, std::function<void()> call) = 0;

    virtual std::unique_ptr<V2RepeatingTimer> createTimer(std::function<void()> tick) = 0;

    // The message thread's scheduler (JUCE timers and the wall clock).
    static V2Scheduler& messageThread();
};
} // namespace kadenzo
