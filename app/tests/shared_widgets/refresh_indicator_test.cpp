// The pull-to-refresh state machine: arming, refreshing, cancelling, and
// the end of a failing refresh.
#include "widgets/feedback/refresh_indicator_state.h"

#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kadenzo::test
{
namespace
{

using Mode = RefreshIndicatorMode;
using Animation = RefreshIndicatorState::Animation;

// Drives the state machine without a widget. The test plays the scroll view by sending scroll
// calls, and the animator by recording each request and reporting its end itself, so no animation
// takes real time.
class RefreshIndicatorTest : public testing::Test
{
protected:
    RefreshIndicatorTest()
        : state(
              [this]
              {
                  ++refreshes;
                  // A new promise for each refresh, since a finished one cannot be used again.
                  promise = std::make_unique<QPromise<void>>();
                  promise->start();
                  return promise->future();
              },
              [this](Animation animation, double to, int ms) {
                  requests.push_back({animation, to, ms});
              })
    {
        state.setViewportExtent(800);
    }

    // A drag from the top pulled by `distance` and released.
    void pull(double distance)
    {
        state.scrollStart(true, true);
        for (int i = 0; i < 4; ++i)
        {
            // A negative overscroll pulls past the top. A pull of 134 arrives as four steps of
            // -33.5.
            state.overscroll(-distance / 4);
        }
        state.scrollEnd();
    }

    struct Request
    {
        Animation animation;
        double to;
        int ms;
    };

    std::unique_ptr<QPromise<void>> promise;
    std::vector<Request> requests;
    int refreshes = 0;
    // Last, because its callbacks write to the members above: it is built after them and destroyed
    // before them.
    RefreshIndicatorState state;
};

TEST_F(RefreshIndicatorTest, APullOf134ArmsAndRefreshesAndThen120Cancels)
{
    pull(134);
    EXPECT_EQ(state.mode(), Mode::snap);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].to, 2.0 / 3.0);
    EXPECT_EQ(requests[0].ms, 150);
    // The refresh callback runs only once the snap is reported as finished.
    state.animationFinished(Animation::position);
    EXPECT_EQ(state.mode(), Mode::refresh);
    EXPECT_TRUE(state.spinning());
    EXPECT_EQ(refreshes, 1);
    promise->finish();
    // The end of the future is delivered through the event loop, so the mode changes later than
    // finish().
    EXPECT_TRUE(QTest::qWaitFor([this] { return state.mode() == Mode::done; }));
    EXPECT_EQ(requests.back().animation, Animation::scale);
    EXPECT_EQ(requests.back().ms, 200);
    state.animationFinished(Animation::scale);
    EXPECT_EQ(state.mode(), std::nullopt);

    // The same object takes a second pull. With a viewport of 800 the arming distance lies between
    // 120 and 134.
    pull(120);
    EXPECT_EQ(state.mode(), Mode::drag); // dismissal waits one turn of the event loop
    EXPECT_TRUE(QTest::qWaitFor([this] { return state.mode() == Mode::canceled; }));
    EXPECT_EQ(requests.back().to, 0.0);
    state.animationFinished(Animation::position);
    EXPECT_EQ(state.mode(), std::nullopt);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshIndicatorTest, ScrollingAwayCancelsThePull)
{
    state.scrollStart(true, true);
    state.overscroll(-150);
    EXPECT_EQ(state.mode(), Mode::armed);
    // Even less these 10 the pull would be 140, more than the 134 that arms, so it is the
    // scrolling away that cancels and not a short pull.
    state.scrollUpdate(10, true, true);
    EXPECT_TRUE(QTest::qWaitFor([this] { return state.mode() == Mode::canceled; }));
    EXPECT_EQ(refreshes, 0);
}

TEST_F(RefreshIndicatorTest, OnlyADragAtTheLeadingEdgeStartsAPull)
{
    // Each call differs in one argument from the start that pull() uses.
    state.scrollStart(false, true);      // the wheel
    state.scrollStart(true, false);      // not at the top
    state.scrollStart(true, true, true); // a horizontal list
    EXPECT_EQ(state.mode(), std::nullopt);
}

TEST_F(RefreshIndicatorTest, AFailingRefreshStillEndsTheSpinner)
{
    pull(200);
    state.animationFinished(Animation::position);
    ASSERT_EQ(state.mode(), Mode::refresh);
    // The exception is stored in the future and must not stop the machine from leaving refresh
    // mode.
    promise->setException(std::make_exception_ptr(std::runtime_error("offline")));
    promise->finish();
    EXPECT_TRUE(QTest::qWaitFor([this] { return state.mode() == Mode::done; }));
}

} // namespace
} // namespace kadenzo::test
