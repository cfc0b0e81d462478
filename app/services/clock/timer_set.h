#pragma once

#include "services/clock/clock.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace kadenzo
{

// One-shot actions of one owner on a Clock: each runs once after its delay
// unless the set has gone (or was cleared) before. A fired action's handle is
// released on a later turn of the event loop, never inside its own timeout.
// UI thread only.
class TimerSet
{
public:
    explicit TimerSet(Clock& clock) : m_clock(&clock) {}
    ~TimerSet();

    TimerSet(const TimerSet&) = delete;
    TimerSet& operator=(const TimerSet&) = delete;

    // Returns an id that `cancel` takes.
    quint64 start(std::chrono::milliseconds delay, std::function<void()> action);
    quint64 start(int milliseconds, std::function<void()> action)
    {
        return start(std::chrono::milliseconds(milliseconds), std::move(action));
    }
    // Cancels one pending action (nothing when it ran or is unknown).
    void cancel(quint64 id);
    // Cancels every pending action.
    void clear();
    int pendingCount() const { return int(m_timers.size()); }
    Clock& clock() const { return *m_clock; }

private:
    void release(quint64 id);

    Clock* m_clock;
    std::map<quint64, std::unique_ptr<ClockTimer>> m_timers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_next = 0;
};

} // namespace kadenzo
