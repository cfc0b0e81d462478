/*
 * Steps a fade by elapsed time, not by timer ticks, then reports its end and drains the deferred
 * work.
 */
#include "audio/gain_fade.h"

namespace kadenzo
{
void GainFade::start(int numSteps, std::function<void(int, int)> applyStep, std::function<void()> onFinished)
{
    running = true;
    steps = numSteps;
    done = 0;
    apply = std::move(applyStep);
    finished = std::move(onFinished);
    startMs = clock();
    if (steps <= 0)
    {
        finish();
        return;
    }
    // Polling twice per step keeps a step at most about 10 ms late on a punctual timer.
    startTimer(stepMs / 2);
}

void GainFade::timerCallback()
{
    const auto elapsed = clock() - startMs;
    // At 50 ms, due is 2: a tick that finds done at 0 applies steps 1 and 2.
    const auto due = juce::jmin(steps, (int)(elapsed / stepMs));
    while (done < due)
    {
        ++done;
        apply(done, steps);
    }
    if (done >= steps)
        finish();
}

void GainFade::finish()
{
    stopTimer();
    running = false;
    if (finished)
    {
        // Emptied before the call, as the callback may start another fade, which assigns
        // `finished`.
        auto callback = std::move(finished);
        finished = nullptr;
        callback();
    }
    // Work that arrived during the fade; a deferred fade defers the rest again.
    while (!running && !deferred.empty())
    {
        auto work = std::move(deferred.front());
        deferred.pop_front();
        work();
    }
}
} // namespace kadenzo
