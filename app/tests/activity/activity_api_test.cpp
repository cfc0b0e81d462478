#include "activity/tracking_fixture.h"
#include "models/enums/earned_type.h"
#include "services/api/reading_failure.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class ActivityApiTest : public TrackingFixture
{
protected:
    TrackingSessionRequest freePlay()
    {
        TrackingSessionRequest request;
        request.startTs = 10;
        request.endTs = 20;
        return request;
    }
};

TEST_F(ActivityApiTest, PostReportsTheSessionAndReadsTheRewards)
{
    answerPosts(R"([{"courseId":3,"courseTitle":"Rock","chapterId":17,"type":"EarnedDrumHead",)"
                R"("earnedTensionRods":0,"earnedDrumKeys":0},)"
                R"({"courseId":3,"courseTitle":"Rock","chapterLevel":null,"type":"EarnedMedal",)"
                R"("earnedTensionRods":2,"earnedDrumKeys":1}])");
    const auto rewards = await(activityApi().sendTrackingSession(freePlay(), QStringLiteral("Volantix 2 ")));

    ASSERT_EQ(rewards.size(), 2);
    EXPECT_EQ(rewards[0].chapterId, 17);
    EXPECT_EQ(earnedTypeOf(rewards[0].type), EarnedType::drumHead);
    EXPECT_FALSE(earnedTypeOf(rewards[1].type));
    EXPECT_FALSE(rewards[1].chapterLevel);
    ASSERT_EQ(m_events.size(), 1);
    EXPECT_EQ(m_events[0].name, "finished_tracking_session");
    EXPECT_EQ(m_events[0].parameters, (QVariantList{"FreePlay", "Volantix 2 "}));
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0]["startTs"], 10);
}

TEST_F(ActivityApiTest, EarnedTypesByExactText)
{
    EXPECT_EQ(earnedTypeOf("EarnedTensionRods"), EarnedType::tensionRod);
    EXPECT_EQ(earnedTypeOf("EarnedDrumHead"), EarnedType::drumHead);
    EXPECT_EQ(earnedTypeOf("EarnedDrumKey"), EarnedType::drumKeys);
    EXPECT_FALSE(earnedTypeOf("earnedDrumKey"));
}

TEST_F(ActivityApiTest, EmptyAnswerGivesNoRewards)
{
    answerPosts("[]");
    EXPECT_TRUE(await(activityApi().sendTrackingSession(freePlay(), "Volantix")).isEmpty());
}

TEST_F(ActivityApiTest, MalformedRewardIsAReadingFailureWithItsKeyPath)
{
    answerPosts(R"([{"courseId":"3","courseTitle":"Rock","type":"EarnedDrumKey","earnedTensionRods":0,)"
                R"("earnedDrumKeys":1}])");
    const auto error = awaitFailure(activityApi().sendTrackingSession(freePlay(), "Volantix"));
    const auto reading = failureAs<ReadingFailure>(error);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->keyPath(), "[0].courseId");
    EXPECT_FALSE(failureAs<ErrorResponse>(error));
}

TEST_F(ActivityApiTest, NoConnectionIsANetworkIssueAfterTheEventWasReported)
{
    goOffline();
    const auto error = awaitFailure(activityApi().sendTrackingSession(freePlay(), "Volantix"));
    const auto mapped = failureAs<ErrorResponse>(error);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->message, ErrorResponse::kNetworkIssue);
    EXPECT_EQ(m_events.size(), 1);
}

TEST_F(ActivityApiTest, RefusalCarriesTheServersCode)
{
    m_server.Route("/tracking/play-session", answer(400, errorBody("invalid-session", 400)));
    const auto mapped =
        failureAs<ErrorResponse>(awaitFailure(activityApi().sendTrackingSession(freePlay(), "x")));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->message, "invalid-session");
}

} // namespace
} // namespace kadenzo::test
