#include "audio/click_timer.h"

#include <juce_core/juce_core.h>

#include <pthread.h>
#include <sched.h>

namespace kadenzo
{
ClickTimer::ClickTimer(std::function<void()> onFire, std::function<void()> onPoll)
    : fire(std::move(onFire)), poll(std::move(onPoll))
{
    thread = std::thread([this] { run(); });
}

ClickTimer::~ClickTimer()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_one();
    thread.join();
}

void ClickTimer::startTimer(int periodMs)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        period = periodMs < 1 ? 1 : periodMs;
        nextFire = Clock::now() + std::chrono::milliseconds(period.load());
    }
    wake.notify_one();
}

void ClickTimer::stopTimer()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        period = 0;
    }
    wake.notify_one();
}

void ClickTimer::setPolling(bool shouldPoll)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        polling = shouldPoll;
    }
    wake.notify_one();
}

void ClickTimer::run()
{
    juce::Thread::setCurrentThreadName("metronome");
    // Like a high-resolution timer: a real-time slot where the system grants
    // one, the normal scheduler otherwise.
    sched_param param{};
    param.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    auto nextPoll = Clock::now();
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit)
    {
        const auto now = Clock::now();
        const bool armed = period.load() > 0;
        if (armed && now >= nextFire)
        {
            nextFire = now + std::chrono::milliseconds(period.load());
            lock.unlock();
            fire();
            lock.lock();
            continue;
        }
        if (polling && now >= nextPoll)
        {
            nextPoll = now + std::chrono::milliseconds(pollPeriodMs);
            lock.unlock();
            poll();
            lock.lock();
            continue;
        }
        if (armed && polling)
            wake.wait_until(lock, nextFire < nextPoll ? nextFire : nextPoll);
        else if (armed)
            wake.wait_until(lock, nextFire);
        else if (polling)
            wake.wait_until(lock, nextPoll);
        else
            wake.wait(lock);
    }
}
} // namespace kadenzo
