// The metronome's timer: stopping it never waits for a callback in progress.
#include "audio/click_timer.h"

#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace kadenzo;
using namespace std::chrono_literals;

using kadenzo::test::waitUntil;

TEST(ClickTimer, StopWhileTheCallbackWaitsForALockTheStopperHoldsReturns)
{
    std::mutex shared;
    std::atomic<bool> entered{false};
    std::atomic<int> fired{0};
    ClickTimer timer(
        [&]
        {
            entered = true;
            const std::lock_guard<std::mutex> lock(shared);
            ++fired;
        },
        [] {});

    // The stopper: holds the lock the callback takes, and stops the timer
    // once the callback is waiting for it.
    std::atomic<bool> stopped{false};
    std::thread stopper(
        [&]
        {
            const std::lock_guard<std::mutex> lock(shared);
            timer.startTimer(1);
            if (!waitUntil([&] { return entered.load(); }))
                return;
            timer.stopTimer();
            stopped = true;
        });
    if (!waitUntil([&] { return stopped.load(); }))
    {
        ADD_FAILURE() << "stopTimer() waited for the callback that waits for the stopper's lock";
        std::abort(); // the threads cannot be joined
    }
    stopper.join();

    EXPECT_FALSE(timer.isTimerRunning());
    // The callback in progress finishes once the lock is free.
    EXPECT_TRUE(waitUntil([&] { return fired.load() >= 1; }));
}

TEST(ClickTimer, PollsOnlyWhenNudgedAndOnlyWhilePollingIsOn)
{
    std::atomic<int> fired{0}, polled{0};
    ClickTimer timer([&] { ++fired; }, [&] { ++polled; });

    // Fires on its own, but never polls without a nudge.
    timer.setPolling(true);
    timer.startTimer(2);
    ASSERT_TRUE(waitUntil([&] { return fired.load() >= 5; }));
    EXPECT_EQ(polled.load(), 0);

    for (int n = 1; n <= 3; ++n)
    {
        timer.nudge();
        ASSERT_TRUE(waitUntil([&] { return polled.load() >= n; })) << n;
    }
    timer.stopTimer();

    // A nudge while polling is off is kept for when it is turned on again.
    timer.setPolling(false);
    const auto before = polled.load();
    timer.nudge();
    const auto firedBefore = fired.load();
    timer.startTimer(2);
    ASSERT_TRUE(waitUntil([&] { return fired.load() >= firedBefore + 3; }));
    EXPECT_EQ(polled.load(), before);
    timer.setPolling(true);
    EXPECT_TRUE(waitUntil([&] { return polled.load() == before + 1; }));
}
