#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace kadenzo
{
// Runs one job on its own thread whenever asked to. A request made while the
// job runs makes it run once more afterwards; between runs the thread sleeps
// until the next request.
//
// Threads: request() and waitUntilDone() from any thread; the job runs on the
// job's thread and may poll juce::Thread::currentThreadShouldExit() to give
// up early.
class BackgroundJob : private juce::Thread
{
public:
    BackgroundJob(const juce::String& threadName, std::function<void()> job);
    // Waits for a run in progress.
    ~BackgroundJob() override;

    void request();
    // True once every request made before the call has been run.
    bool waitUntilDone(int timeoutMs) const;

private:
    void run() override;

    std::function<void()> job;
    std::atomic<juce::uint64> requested{0};
    std::atomic<juce::uint64> done{0};
    mutable juce::WaitableEvent doneEvent;

    JUCE_DECLARE_NON_COPYABLE(BackgroundJob)
};
} // namespace kadenzo
