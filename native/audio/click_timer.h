#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace kadenzo
{
// A millisecond timer on its own thread whose stop never waits for a callback
// in progress, so it may be stopped and re-armed from its own callback and
// from threads that hold locks the callback takes. While polling is on, each
// nudge() calls the poll function on the timer's thread; the thread sleeps
// until its next fire or a nudge, and never wakes on a period of its own.
//
// Threads: startTimer, stopTimer and setPolling from any thread but the audio
// thread; nudge() from any thread, the audio thread included (it neither
// locks, allocates nor waits: one write to an event descriptor).
class ClickTimer
{
public:
    ClickTimer(std::function<void()> onFire, std::function<void()> onPoll);
    // Joins the thread; call only where no lock that the callbacks take is held.
    ~ClickTimer();

    void startTimer(int periodMs);
    void stopTimer();
    bool isTimerRunning() const noexcept { return period.load() > 0; }
    int getTimerInterval() const noexcept { return period.load(); }
    void setPolling(bool shouldPoll);
    void nudge() noexcept;

private:
    using Clock = std::chrono::steady_clock;
    void run();
    void wakeThread() noexcept;

    std::function<void()> fire, poll;
    std::atomic<int> period{0};
    std::atomic<bool> nudged{false};
    bool polling = false;
    bool quit = false;
    Clock::time_point nextFire;
    std::mutex mutex;
    int wakeFd = -1;
    std::thread thread;
};
} // namespace kadenzo
