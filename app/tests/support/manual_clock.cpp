/*
 * Keeps timers as entries that run only inside advance(). The clock owns each entry and the handle
 * refers to it weakly. Destroying a handle marks its entry cancelled, and advance() discards it
 * before choosing the next one.
 */
#include "manual_clock.h"

#include <algorithm>

namespace kadenzo::test
{
namespace
{

template <typename Entry> class ManualTimer : public ClockTimer
{
public:
    ManualTimer(std::weak_ptr<Entry> entry, std::shared_ptr<int> held)
        : m_entry(std::move(entry)), m_held(std::move(held))
    {
        ++*m_held;
    }
    ~ManualTimer() override
    {
        --*m_held;
        if (auto entry = m_entry.lock())
        {
            entry->cancelled = true;
        }
    }

private:
    std::weak_ptr<Entry> m_entry;
    std::shared_ptr<int> m_held;
};

} // namespace

ManualClock::ManualClock() : m_now(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC) {}

ManualClock::ManualClock(QDateTime start) : m_now(std::move(start)) {}

std::unique_ptr<ClockTimer> ManualClock::singleShot(std::chrono::milliseconds delay,
                                                    std::function<void()> action)
{
    auto entry = std::make_shared<Entry>(Entry{m_now.addMSecs(delay.count()), std::move(action)});
    m_entries.push_back(entry);
    return std::make_unique<ManualTimer<Entry>>(entry, m_heldHandles);
}

void ManualClock::advance(std::chrono::milliseconds step)
{
    const QDateTime target = m_now.addMSecs(step.count());
    // Searches afresh each round, since an action may add or cancel timers. With advance(20), an
    // action due at 10 ms that schedules another 5 ms later sees it run at 15 ms in the same call.
    for (;;)
    {
        m_entries.erase(
            std::remove_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->cancelled; }),
            m_entries.end());
        // Among equal due times the first created wins.
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                     [](const auto& a, const auto& b) { return a->due < b->due; });
        if (next == m_entries.end() || (*next)->due > target)
        {
            break;
        }
        // Holds the entry and removes it before the action runs, as the action may change the
        // vector.
        const std::shared_ptr<Entry> entry = *next;
        m_entries.erase(next);
        // A negative delay must not move time backwards.
        m_now = std::max(m_now, entry->due);
        entry->action();
    }
    m_now = target;
}

int ManualClock::pendingCount() const
{
    return int(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->cancelled; }));
}

} // namespace kadenzo::test
