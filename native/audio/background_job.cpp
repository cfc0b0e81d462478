/*
 * Runs the job on a thread that compares two counters, requested and done, and sleeps while they
 * match.
 */
#include "audio/background_job.h"

namespace kadenzo
{
BackgroundJob::BackgroundJob(const juce::String& threadName, std::function<void()> jobToRun)
    : juce::Thread(threadName), job(std::move(jobToRun))
{
    startThread();
}

BackgroundJob::~BackgroundJob()
{
    stopThread(10000);
}

void BackgroundJob::request()
{
    ++requested;
    notify();
}

bool BackgroundJob::waitUntilDone(int timeoutMs) const
{
    const auto target = requested.load();
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        if (done.load() >= target)
            return true;
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0)
            return false;
        // Steps of at most 10 ms, because one signal may wake only one of several waiters.
        doneEvent.wait(juce::jlimit(1, 10, (int)left));
    }
}

void BackgroundJob::run()
{
    while (!threadShouldExit())
    {
        // Read before the job: if requested goes from 3 to 5 during it, done becomes 3 and one
        // more run covers both.
        const auto target = requested.load();
        if (target == done.load())
        {
            wait(-1);
            continue;
        }
        job();
        done = target;
        doneEvent.signal();
    }
}
} // namespace kadenzo
