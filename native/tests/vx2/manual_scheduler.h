#pragma once

#include "devices/v2_scheduler.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kadenzo::test
{
// A scheduler moved by hand: delayed calls and repeating timers run in time
// order while `advance` moves the clock.
class ManualScheduler : public V2Scheduler
{
public:
    ~ManualScheduler() override;

    double nowMs() override { return now; }
    void callAfter(int delayMs, std::function<void()> call) override;
    std::unique_ptr<V2RepeatingTimer> createTimer(std::function<void()> tick) override;

    // Runs everything due within the next `ms` milliseconds.
    void advance(double ms);
    // Runs what is due now (delayed calls of 0 ms included).
    void settle() { advance(0); }

    int runningTimers() const;
    size_t pendingCalls() const { return pending.size(); }

private:
    class Timer;
    struct Pending
    {
        double due;
        uint64_t order;
        std::function<void()> call;
    };

    double now = 1.0e6;
    uint64_t nextOrder = 0;
    std::vector<Pending> pending;
    std::vector<Timer*> timers;
};
} // namespace kadenzo::test
