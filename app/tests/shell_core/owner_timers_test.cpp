// The one-shot actions that live as long as their owner, on a manual clock.
#include "services/clock/owner_timers.h"
#include "support/manual_clock.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::test
{
namespace
{

TEST(OwnerTimersTest, AnActionOutlivesItsStarterAndGoesWithItsOwner)
{
    struct Case
    {
        bool ownerGoes;
        int runs;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}})
    {
        SCOPED_TRACE(c.ownerGoes);
        ManualClock clock;
        auto owner = std::make_unique<QObject>();
        int runs = 0;
        {
            // The starter keeps nothing of what it started.
            OwnerTimers::of(*owner, clock).start(1000, [&runs] { ++runs; });
        }
        if (c.ownerGoes)
        {
            owner.reset();
        }
        clock.advance(999);
        EXPECT_EQ(runs, 0);
        clock.advance(1);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(OwnerTimersTest, EachClockOfAnOwnerHasItsOwnSet)
{
    ManualClock first;
    ManualClock second;
    QObject owner;
    QObject other;
    TimerSet& set = OwnerTimers::of(owner, first);
    EXPECT_EQ(&OwnerTimers::of(owner, first), &set);
    EXPECT_NE(&OwnerTimers::of(other, first), &set);
    // An action started on a later clock runs on that clock.
    int runs = 0;
    OwnerTimers::of(owner, second).start(10, [&runs] { ++runs; });
    first.advance(10);
    EXPECT_EQ(runs, 0);
    second.advance(10);
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace kadenzo::test
