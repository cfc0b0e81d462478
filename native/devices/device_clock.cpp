/*
 * Supplies the wall clock shared by the whole process: one instance, created on first use, whose
 * wait step is a plain timed event wait.
 */
#include "devices/device_clock.h"

namespace kadenzo
{
namespace
{
class SystemClock final : public DeviceClock
{
public:
    double nowMs() override { return double(juce::Time::currentTimeMillis()); }
    void waitStep(juce::WaitableEvent& event, int ms) override { event.wait(ms); }
};
} // namespace

std::shared_ptr<DeviceClock> DeviceClock::system()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}
} // namespace kadenzo
