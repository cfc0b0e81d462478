#include "services/clock/timer_set.h"

#include <QTimer>

namespace kadenzo
{

TimerSet::~TimerSet()
{
    *m_alive = false;
    m_timers.clear();
}

quint64 TimerSet::start(std::chrono::milliseconds delay, std::function<void()> action)
{
    const quint64 id = ++m_next;
    std::weak_ptr<bool> alive = m_alive;
    m_timers[id] = m_clock->singleShot(delay,
                                       [this, alive, id, action = std::move(action)]()
                                       {
                                           if (alive.expired() || m_timers.count(id) == 0)
                                           {
                                               return;
                                           }
                                           release(id);
                                           action();
                                       });
    return id;
}

void TimerSet::cancel(quint64 id)
{
    auto entry = m_timers.find(id);
    if (entry != m_timers.end())
    {
        // The handle may be the one whose action is running: let it go later.
        release(id);
    }
}

void TimerSet::clear()
{
    while (!m_timers.empty())
    {
        release(m_timers.begin()->first);
    }
}

void TimerSet::release(quint64 id)
{
    auto entry = m_timers.find(id);
    if (entry == m_timers.end())
    {
        return;
    }
    std::shared_ptr<ClockTimer> handle(std::move(entry->second));
    m_timers.erase(entry);
    // Its action no longer runs (its id is gone); the handle itself is
    // destroyed on a later turn, outside any timeout it may be delivering.
    QTimer::singleShot(0, [handle]() {});
}

} // namespace kadenzo
