/*
 * Backs the protocol's scheduler with JUCE: clock readings, one-shot delayed calls and repeating
 * timers built on MessageThreadTimer. messageThread() hands out one shared scheduler; each timer
 * made by it owns its tick function and belongs to the caller.
 */
#include "devices/v2_scheduler.h"

#include "interface/message_thread_timer.h"

#include <juce_events/juce_events.h>

namespace kadenzo
{
namespace
{
class JuceRepeatingTimer final : public V2RepeatingTimer, private MessageThreadTimer
{
public:
    explicit JuceRepeatingTimer(std::function<void()> tick) : tick(std::move(tick)) {}
    // Stopped here while `tick` still exists; the base destructor runs only after that member is
    // gone.
    ~JuceRepeatingTimer() override { MessageThreadTimer::stopTimer(); }

    void start(int intervalMs) override { MessageThreadTimer::startTimer(intervalMs); }
    void stop() override { MessageThreadTimer::stopTimer(); }
    bool isRunning() const override { return MessageThreadTimer::isTimerRunning(); }

private:
    void timerCallback() override { tick(); }

    std::function<void()> tick;
};

class JuceScheduler final : public V2Scheduler
{
public:
    // Whole milliseconds since the epoch, which a double holds without rounding.
    double nowMs() override { return (double)juce::Time::currentTimeMillis(); }

    void callAfter(int delayMs, std::function<void()> call) override
    {
        MessageThreadTimer::callAfterDelay(delayMs, std::move(call));
    }

    std::unique_ptr<V2RepeatingTimer> createTimer(std::function<void()> tick) override
    {
        return std::make_unique<JuceRepeatingTimer>(std::move(tick));
    }
};
} // namespace

V2Scheduler& V2Scheduler::messageThread()
{
    // Built on the first call, then shared by later callers.
    static JuceScheduler scheduler;
    return scheduler;
}
} // namespace kadenzo
