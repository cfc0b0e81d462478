#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace kadenzo
{
// A repeating timer whose callback runs on the thread that runs the JUCE
// message loop (the library's message thread), as juce::Timer's does, but
// woken by a timer descriptor of its own in that loop: JUCE's shared timer
// thread, once started, wakes ten times a second for as long as the process
// lives, whether any timer runs or not.
//
// Start, stop and destroy it on the message thread. Missed periods are not
// caught up: a late tick is one call.
class MessageThreadTimer
{
public:
    MessageThreadTimer();
    virtual ~MessageThreadTimer();

    MessageThreadTimer(const MessageThreadTimer&) = delete;
    MessageThreadTimer& operator=(const MessageThreadTimer&) = delete;

    virtual void timerCallback() = 0;

    // (Re)starts the period from now.
    void startTimer(int intervalMs);
    void stopTimer();
    bool isTimerRunning() const noexcept { return intervalMs > 0; }
    int getTimerInterval() const noexcept { return intervalMs; }

    // Calls `function` once on the message thread, `delayMs` from now.
    static void callAfterDelay(int delayMs, std::function<void()> function);

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
    int fd = -1;
    int intervalMs = 0;
};
} // namespace kadenzo
