#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <memory>

namespace kadenzo
{

class Clock;
class ClockTimer;

// Fire-and-forget delayed calls of one owner on a Clock: each call runs once
// after its delay unless the owner (and with it this object) is gone first.
// UI thread only.
class DelayedCalls
{
public:
    explicit DelayedCalls(Clock& clock) : m_clock(clock) {}
    ~DelayedCalls();

    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    void after(std::chrono::milliseconds delay, std::function<void()> action);
    // Drops every call that has not run yet.
    void cancelAll();
    int pendingCount() const;

    Clock& clock() const { return m_clock; }

private:
    struct Entry
    {
        std::unique_ptr<ClockTimer> timer;
        bool fired = false;
    };
    // Handles of calls that have run are dropped on the next call, never
    // from inside the call itself.
    void dropFired();

    Clock& m_clock;
    std::list<std::shared_ptr<Entry>> m_entries;
};

} // namespace kadenzo
