#pragma once

#include "services/timing/clock.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace kadenzo::test
{

// A clock that moves only when the test says so. Due calls run in time
// order (calls due at the same time in the order they were scheduled).
class ManualClock : public Clock
{
public:
    void callAfter(int milliseconds, QObject* context, std::function<void()> action) override
    {
        m_pending.push_back(
            {m_now + milliseconds, m_sequence++, QPointer<QObject>(context), std::move(action)});
    }

    // Moves time forward, running every call that falls due on the way.
    void advance(int milliseconds)
    {
        const long long target = m_now + milliseconds;
        for (;;)
        {
            const auto next =
                std::min_element(m_pending.begin(), m_pending.end(),
                                 [](const Pending& a, const Pending& b)
                                 { return a.due != b.due ? a.due < b.due : a.sequence < b.sequence; });
            if (next == m_pending.end() || next->due > target)
            {
                break;
            }
            Pending call = std::move(*next);
            m_pending.erase(next);
            m_now = call.due;
            if (call.context)
            {
                call.action();
            }
        }
        m_now = target;
    }

    long long now() const { return m_now; }
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Pending
    {
        long long due;
        long long sequence;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    long long m_now = 0;
    long long m_sequence = 0;
    std::vector<Pending> m_pending;
};

} // namespace kadenzo::test
