// The song fade on an injected clock; the test thread is the message thread
// and the fade's timer only polls the clock.
#include "audio/gain_fade.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace kadenzo;

namespace
{
// Runs the message loop until `done` holds; false after five seconds.
template <typename Condition> bool pumpUntil(Condition done)
{
    for (int i = 0; i < 2500 && !done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    return done();
}

class GainFadeTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }

    double now = 1000.0;
    GainFade fade{[this] { return now; }};
    // (step, milliseconds on the clock since the start) for every step applied.
    std::vector<std::pair<int, int>> applied;
    std::vector<std::string> order;

    void start(int steps)
    {
        const double startedAt = now;
        fade.start(
            steps,
            [this, startedAt, steps](int step, int numSteps)
            {
                EXPECT_EQ(numSteps, steps);
                applied.emplace_back(step, (int)(now - startedAt));
            },
            [this] { order.push_back("finished"); });
    }
};
} // namespace

TEST_F(GainFadeTest, FortyStepsEachExactlyTwentyMillisecondsApart)
{
    start(40);
    std::vector<std::pair<int, int>> expected;
    for (int step = 1; step <= 40; ++step)
    {
        now += GainFade::stepMs;
        ASSERT_TRUE(pumpUntil([&] { return (int)applied.size() == step; })) << "step " << step;
        expected.emplace_back(step, step * GainFade::stepMs);
    }
    // Each step ran when the clock reached it, never earlier.
    EXPECT_EQ(applied, expected);
    EXPECT_FALSE(fade.isRunning());
    EXPECT_EQ(order, std::vector<std::string>{"finished"});
}

TEST_F(GainFadeTest, LateStepsCatchUpInOrderAndDeferredWorkRunsAfterTheEnd)
{
    start(10);
    fade.defer([this] { order.push_back("a"); });
    fade.defer([this] { order.push_back("b"); });

    now += 5 * GainFade::stepMs + 7; // the timer was late by five steps
    ASSERT_TRUE(pumpUntil([&] { return applied.size() == 5u; }));
    EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{1, 107}, {2, 107}, {3, 107}, {4, 107}, {5, 107}}));
    EXPECT_TRUE(fade.isRunning());
    EXPECT_TRUE(order.empty());

    now += 1000; // far past the end: the rest at once, then the deferred work
    ASSERT_TRUE(pumpUntil([&] { return !fade.isRunning(); }));
    ASSERT_EQ(applied.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(applied[(size_t)i].first, i + 1);
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "a", "b"}));
}

TEST_F(GainFadeTest, NoStepsFinishesAtOnce)
{
    start(0);
    EXPECT_FALSE(fade.isRunning());
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(order, std::vector<std::string>{"finished"});
}
