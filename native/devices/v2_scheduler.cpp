#include "devices/v2_scheduler.h"

#include <juce_events/juce_events.h>

namespace kadenzo
{
namespace
{
class JuceRepeatingTimer final : public V2RepeatingTimer, private juce::Timer
{
public:
    explicit JuceRepeatingTimer(std::function<void()> tick) : tick(std::move(tick)) {}
    ~JuceRepeatingTimer() override { juce::Timer::stopTimer(); }

    void start(int intervalMs) override { juce::Timer::startTimer(intervalMs); }
    void stop() override { juce::Timer::stopTimer(); }
    bool isRunning() const override { return juce::Timer::isTimerRunning(); }

private:
    void timerCallback() override { tick(); }

    std::function<void()> tick;
};

class JuceScheduler final : public V2Scheduler
{
public:
    double nowMs() override { return (double)juce::Time::currentTimeMillis(); }

    void callAfter(int delayMs, std::function<void()> call) override
    {
        juce::Timer::callAfterDelay(delayMs, std::move(call));
    }

    std::unique_ptr<V2RepeatingTimer> createTimer(std::function<void()> tick) override
    {
        return std::make_unique<JuceRepeatingTimer>(std::move(tick));
    }
};
} // namespace

V2Scheduler& V2Scheduler::messageThread()
{
    static JuceScheduler scheduler;
    return scheduler;
}
} // namespace kadenzo
