#pragma once

#include "interface/message_thread_timer.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>

namespace kadenzo
{
// A fade in steps of 20 ms on a message-thread timer: step k of n runs about
// k x 20 ms after the start (by the clock it is given), late steps catch up in
// order. Work deferred while a fade runs is carried out after it, in the order
// it arrived.
class GainFade : private MessageThreadTimer
{
public:
    static constexpr int stepMs = 20;

    // A millisecond counter, read on the message thread.
    using Clock = std::function<double()>;
    static double systemClockMs() { return juce::Time::getMillisecondCounterHiRes(); }

    explicit GainFade(Clock clockMs = &systemClockMs) : clock(std::move(clockMs)) {}
    ~GainFade() override { stopTimer(); }

    // Message thread.
    void start(int numSteps, std::function<void(int step, int numSteps)> applyStep,
               std::function<void()> onFinished);
    bool isRunning() const noexcept { return running; }
    // Message thread; takes effect from the next fade.
    void setClock(Clock clockMs) { clock = std::move(clockMs); }
    void defer(std::function<void()> work) { deferred.push_back(std::move(work)); }

private:
    void timerCallback() override;
    void finish();

    Clock clock;
    bool running = false;
    int steps = 0;
    int done = 0;
    double startMs = 0;
    std::function<void(int, int)> apply;
    std::function<void()> finished;
    std::deque<std::function<void()>> deferred;
};
} // namespace kadenzo
