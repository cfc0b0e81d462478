#pragma once

#include "devices/device_clock.h"

#include <atomic>

namespace kadenzo::test
{
// A device clock that only moves when told to.
class ManualClock final : public DeviceClock
{
public:
    explicit ManualClock(double startMs = 1.0e12) : now(startMs) {}

    double nowMs() override { return now.load(); }
    void waitStep(juce::WaitableEvent& event, int) override { event.wait(2); }

    void advance(double ms) { now = now.load() + ms; }

private:
    std::atomic<double> now;
};
} // namespace kadenzo::test
