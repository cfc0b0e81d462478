#include "audio/click_timer.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

namespace kadenzo
{
ClickTimer::ClickTimer(std::function<void()> onFire, std::function<void()> onPoll)
    : fire(std::move(onFire)), poll(std::move(onPoll)), wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    // Without an event descriptor the timer still fires; nudges are then
    // noticed at the next fire only.
    thread = std::thread([this] { run(); });
}

ClickTimer::~ClickTimer()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wakeThread();
    thread.join();
    if (wakeFd >= 0)
        close(wakeFd);
}

void ClickTimer::wakeThread() noexcept
{
    if (wakeFd < 0)
        return;
    const std::uint64_t one = 1;
    // A full counter already wakes the thread; nothing else can fail here.
    [[maybe_unused]] const auto written = write(wakeFd, &one, sizeof one);
}

void ClickTimer::startTimer(int periodMs)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        period = periodMs < 1 ? 1 : periodMs;
        nextFire = Clock::now() + std::chrono::milliseconds(period.load());
    }
    wakeThread();
}

void ClickTimer::stopTimer()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        period = 0;
    }
    wakeThread();
}

void ClickTimer::setPolling(bool shouldPoll)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        polling = shouldPoll;
    }
    wakeThread();
}

void ClickTimer::nudge() noexcept
{
    nudged.store(true, std::memory_order_release);
    wakeThread();
}

void ClickTimer::run()
{
    juce::Thread::setCurrentThreadName("metronome");
    // Like a high-resolution timer: a real-time slot where the system grants
    // one, the normal scheduler otherwise.
    sched_param param{};
    param.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit)
    {
        if (polling && nudged.exchange(false, std::memory_order_acq_rel))
        {
            lock.unlock();
            poll();
            lock.lock();
            continue;
        }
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

        // Sleep until the next fire, or without end, unless woken.
        timespec timeout{};
        const timespec* wait = nullptr;
        if (armed)
        {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(nextFire - now).count();
            timeout.tv_sec = (time_t)(left / 1000000000);
            timeout.tv_nsec = (long)(left % 1000000000);
            wait = &timeout;
        }
        lock.unlock();
        if (wakeFd >= 0)
        {
            pollfd fd{wakeFd, POLLIN, 0};
            if (ppoll(&fd, 1, wait, nullptr) > 0)
            {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto got = read(wakeFd, &count, sizeof count);
            }
        }
        else
        {
            // No descriptor: sleep in short steps so that stops and quits
            // are still seen.
            const timespec step{0, 1000000};
            nanosleep(wait != nullptr && timeout.tv_sec == 0 && timeout.tv_nsec < step.tv_nsec ? &timeout
                                                                                               : &step,
                      nullptr);
        }
        lock.lock();
    }
}
} // namespace kadenzo
