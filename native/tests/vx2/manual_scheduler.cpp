/*
 * Runs delayed calls and repeating timers on simulated time, with `now` moving nowhere but in
 * `advance`. Calls wait in `pending`, timers enter themselves in `timers`, and `advance` keeps
 * taking the earliest due item of both lists, sets the clock to its due time and runs it. What a
 * callback queues or starts is looked at again on the next turn, so whole chains of 0 ms answers
 * finish in one `advance(0)`.
 */
#include "manual_scheduler.h"

#include <algorithm>

namespace kadenzo::test
{
class ManualScheduler::Timer : public V2RepeatingTimer
{
public:
    Timer(ManualScheduler& owner, std::function<void()> tick) : owner(owner), tick(std::move(tick))
    {
        // The scheduler keeps only this raw pointer; the destructor takes it out again, so the
        // scheduler must outlive its timers.
        owner.timers.push_back(this);
    }
    ~Timer() override
    {
        auto& list = owner.timers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    void start(int ms) override
    {
        // At least 1 ms, because with 0 `next` would stay at the current time and `advance` would
        // loop forever.
        interval = std::max(1, ms);
        next = owner.now + interval;
        running = true;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

    ManualScheduler& owner;
    std::function<void()> tick;
    bool running = false;
    int interval = 1;
    double next = 0;
};

ManualScheduler::~ManualScheduler() = default;

void ManualScheduler::callAfter(int delayMs, std::function<void()> call)
{
    // `nextOrder` keeps calls due at the same time in the order they were queued.
    pending.push_back({now + std::max(0, delayMs), nextOrder++, std::move(call)});
}

std::unique_ptr<V2RepeatingTimer> ManualScheduler::createTimer(std::function<void()> tick)
{
    return std::make_unique<Timer>(*this, std::move(tick));
}

int ManualScheduler::runningTimers() const
{
    return (int)std::count_if(timers.begin(), timers.end(), [](const Timer* t) { return t->running; });
}

void ManualScheduler::advance(double ms)
{
    const double target = now + ms;
    for (;;)
    {
        auto call = std::min_element(pending.begin(), pending.end(),
                                     [](const Pending& a, const Pending& b)
                                     { return a.due < b.due || (a.due == b.due && a.order < b.order); });
        Timer* timer = nullptr;
        for (auto* t : timers)
            if (t->running && (timer == nullptr || t->next < timer->next))
                timer = t;

        const bool callDue = call != pending.end() && call->due <= target;
        const bool timerDue = timer != nullptr && timer->next <= target;
        if (!callDue && !timerDue)
            break;
        // A call and a timer due at the same time run call first.
        if (callDue && (!timerDue || call->due <= timer->next))
        {
            now = std::max(now, call->due);
            // Moved out and erased before it runs, as the call may queue others and so invalidate
            // the iterator.
            auto run = std::move(call->call);
            pending.erase(call);
            run();
        }
        else
        {
            now = std::max(now, timer->next);
            // Stepped from the due time, not from the end of the tick, and before the tick, so
            // that a tick calling `start` has the last word.
            timer->next += timer->interval;
            timer->tick();
        }
    }
    now = target;
}
} // namespace kadenzo::test
