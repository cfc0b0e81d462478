/*
 * Drives a periodic callback from a Linux timer descriptor inside the JUCE message loop. The first
 * startTimer creates the descriptor and registers it; later starts only set a new period on it.
 * stopTimer disarms it but keeps it registered, and the destructor unregisters and closes it.
 * OneShot builds a single delayed call on top of this and deletes itself when it fires.
 */
#include "interface/message_thread_timer.h"

#include <juce_events/juce_events.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace kadenzo
{
// What the loop's callback reaches: the loop may still call a callback it
// took before the timer went, so the timer is found through here.
struct MessageThreadTimer::Shared
{
    std::atomic<MessageThreadTimer*> owner{nullptr};
};

MessageThreadTimer::MessageThreadTimer() : shared(std::make_shared<Shared>())
{
    shared->owner = this;
}

MessageThreadTimer::~MessageThreadTimer()
{
    // Cleared before the descriptor is closed, so a callback the loop still holds returns without
    // reading from it.
    shared->owner = nullptr;
    if (fd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback(fd);
        ::close(fd);
    }
}

void MessageThreadTimer::startTimer(int newIntervalMs)
{
    // A period of 0 would disarm the descriptor and make isTimerRunning() false, so anything below
    // 1 becomes 1 ms.
    if (newIntervalMs < 1)
        newIntervalMs = 1;
    if (fd < 0)
    {
        fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return;
        // The loop's descriptors exist once the message manager does.
        juce::MessageManager::getInstance();
        const int descriptor = fd;
        juce::LinuxEventLoop::registerFdCallback(
            descriptor,
            [weak = std::weak_ptr<Shared>(shared), descriptor](int)
            {
                auto state = weak.lock();
                auto* timer = state ? state->owner.load() : nullptr;
                if (timer == nullptr)
                    return;
                uint64_t expirations = 0;
                // Reading resets the count, so three missed periods read as 3 and lead to one
                // call. With nothing to read the descriptor does not block, and the callback
                // returns.
                if (::read(descriptor, &expirations, sizeof expirations) != (ssize_t)sizeof expirations ||
                    !timer->isTimerRunning())
                    return;
                timer->timerCallback();
            });
    }
    intervalMs = newIntervalMs;
    itimerspec spec{};
    spec.it_interval.tv_sec = newIntervalMs / 1000;
    // The nanosecond part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    spec.it_interval.tv_nsec = (long)(newIntervalMs % 1000) * 1000000L;
    spec.it_value = spec.it_interval;
    ::timerfd_settime(fd, 0, &spec, nullptr);
}

void MessageThreadTimer::stopTimer()
{
    intervalMs = 0;
    if (fd >= 0)
    {
        const itimerspec off{};
        ::timerfd_settime(fd, 0, &off, nullptr);
        // Drop an expiry already counted, so a restart waits its period.
        uint64_t expirations = 0;
        [[maybe_unused]] const auto read = ::read(fd, &expirations, sizeof expirations);
    }
}

namespace
{
class OneShot final : public MessageThreadTimer
{
public:
    explicit OneShot(std::function<void()> f) : function(std::move(f)) {}
    void timerCallback() override
    {
        stopTimer();
        // The function is moved out first because deleting the timer destroys the member. Nothing
        // after the delete may touch this object.
        auto call = std::move(function);
        delete this;
        if (call)
            call();
    }

private:
    std::function<void()> function;
};
} // namespace

void MessageThreadTimer::callAfterDelay(int delayMs, std::function<void()> function)
{
    auto* shot = new OneShot(std::move(function));
    // Starting through the message queue lets the caller be on another thread; the delay counts
    // from when the queued start runs.
    juce::MessageManager::callAsync([shot, delayMs] { shot->startTimer(delayMs); });
}
} // namespace kadenzo
