#pragma once

#include "services/clock/clock.h"

#include <memory>
#include <vector>

namespace kadenzo::test
{

// A clock that stands still until the test advances it; due actions run
// inside advance(), earliest first.
class ManualClock : public Clock
{
public:
    ManualClock();
    // Starts at `start` instead.
    explicit ManualClock(QDateTime start);

    QDateTime now() const override { return m_now; }
    std::unique_ptr<ClockTimer> singleShot(std::chrono::milliseconds delay,
                                           std::function<void()> action) override;

    void advance(std::chrono::milliseconds step);
    void advance(int milliseconds) { advance(std::chrono::milliseconds(milliseconds)); }
    int pendingCount() const;
    // The timer handles that exist now, fired or not: what the code under
    // test still holds.
    int heldHandleCount() const { return *m_heldHandles; }

private:
    struct Entry
    {
        QDateTime due;
        std::function<void()> action;
        bool cancelled = false;
    };

    QDateTime m_now;
    std::vector<std::shared_ptr<Entry>> m_entries; // in creation order
    std::shared_ptr<int> m_heldHandles = std::make_shared<int>(0);
};

} // namespace kadenzo::test
