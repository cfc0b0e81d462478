#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace kadenzo
{
// The library's own thread ("kadenzo-message") running JUCE's message queue.
// Every operation, timer and most event posts run on it. Between messages it
// sleeps in poll() on the queue's descriptors (no lock held, no timeout), so
// an idle library does not wake it, and a post wakes it at once. JUCE's
// timers arrive as posts from JUCE's timer thread.
class MessageThread : public juce::Thread
{
public:
    MessageThread();
    ~MessageThread() override;

    void run() override;

    bool hasStarted() const noexcept { return started.load(); }

    // Times the thread woke from its wait so far (diagnostics and benchmarks).
    uint64_t getWakeUps() const noexcept { return wakeUps.load(); }

private:
    class FdWatcher;

    void wake();
    void waitForNextMessage();

    std::atomic<bool> started{false};
    std::atomic<uint64_t> wakeUps{0};
    int wakeFd = -1;
};
} // namespace kadenzo
