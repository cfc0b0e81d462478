#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kadenzo
{
// A millisecond timer on its own thread whose stop never waits for a callback
// in progress, so it may be stopped and re-armed from its own callback and
// from threads that hold locks the callback takes. While polling is on it
// also calls the poll function every pollPeriodMs.
class ClickTimer
{
public:
    static constexpr int pollPeriodMs = 1;

    ClickTimer(std::function<void()> onFire, std::function<void()> onPoll);
    // Joins the thread; call only where no lock that the callbacks take is held.
    ~ClickTimer();

    void startTimer(int periodMs);
    void stopTimer();
    bool isTimerRunning() const noexcept { return period.load() > 0; }
    int getTimerInterval() const noexcept { return period.load(); }
    void setPolling(bool shouldPoll);

private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::function<void()> fire, poll;
    std::atomic<int> period{0};
    bool polling = false;
    bool quit = false;
    Clock::time_point nextFire;
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
};
} // namespace kadenzo
