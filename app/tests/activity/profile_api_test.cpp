#include "api/api_fixture.h"
#include "models/responses/error_response.h"
#include "services/api/profile_api_service.h"
#include "services/api/reading_failure.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class ProfileApiTest : public ApiFixture
{
protected:
    ProfileApiTest() : m_service(api()) { storeTokens(QStringLiteral("access-1"), 3600); }

    ProfileApiService m_service;
};

TEST_F(ProfileApiTest, ProfilesReadWithDefaultsAndNeedAName)
{
    m_server.Route("/users/self/profile", answer(200, R"({"userId":"u1","username":"ann","name":"Ann"})"));
    const auto profile = await(m_service.getProfile());
    EXPECT_EQ(profile.userId, "u1");
    EXPECT_FALSE(profile.followsMe || profile.followedByMe || profile.me || profile.hasPrivateProfile);
    EXPECT_EQ(profile.followers, 0);
    EXPECT_FALSE(profile.location);

    m_server.Route("/users/self/profile", answer(200, R"({"userId":"u1","username":"ann"})"));
    EXPECT_TRUE(failureAs<ReadingFailure>(awaitFailure(m_service.getProfile())));
}

TEST_F(ProfileApiTest, TextsGoOutAsOnePathSegment)
{
    m_server.Route("/users/self/search/a%20b%2Fc/0",
                   answer(200, R"([{"userId":"u2","username":"b","name":"B"}])"));
    EXPECT_EQ(await(m_service.searchProfiles(QStringLiteral("a b/c"), 0)).size(), 1);

    m_server.Route("/users/self/block/u%2F9", answer(200, ""));
    await(m_service.block(QStringLiteral("u/9")));
    EXPECT_EQ(m_server.RequestsFor("/users/self/block/u%2F9").value(0).method, "POST");
}

TEST_F(ProfileApiTest, ActivityAndNotifications)
{
    m_server.Route("/users/u1/activity",
                   answer(200, R"({"totalHits":5,"playingTime":5400,"lastActivity":0,"tensionRods":1,)"
                               R"("drumHeads":0,"drumKeys":0,"totalTensionRods":8,"totalDrumHeads":1,)"
                               R"("totalDrumKeys":1,"classroomStatus":"Teacher"})"));
    const auto activity = await(m_service.getProfileActivity(QStringLiteral("u1")));
    EXPECT_EQ(activity.status(), ClassroomStatus::none);

    m_server.Route("/users/self/notification/0",
                   answer(200, R"([{"id":"n1","title":"T","body":"B","hasRead":false,"type":1,)"
                               R"("createdAt":"2026-03-01T11:01:00Z",)"
                               R"("destinationUser":{"userId":"u2","username":"b","name":"B"}}])"));
    const auto notifications = await(m_service.getUserNotifications(0));
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0].createdAt, QDateTime(QDate(2026, 3, 1), QTime(11, 1), Qt::UTC));
    ASSERT_TRUE(notifications[0].destinationUser);
    EXPECT_EQ(notifications[0].destinationUser->userId, "u2");
}

TEST_F(ProfileApiTest, SomeCallsPassTheHttpFailureOn)
{
    goOffline();
    const auto mapped = failureAs<ErrorResponse>(awaitFailure(m_service.getProfile()));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->message, ErrorResponse::kNetworkIssue);
    for (const auto& error :
         {awaitFailure(m_service.getProfileActivity(QStringLiteral("u1"))),
          awaitFailure(m_service.getUserNotifications(0)), awaitFailure(m_service.postReadNotifications())})
    {
        const auto raw = failureAs<HttpFailure>(error);
        ASSERT_TRUE(raw);
        EXPECT_FALSE(raw->response());
        EXPECT_FALSE(failureAs<ErrorResponse>(error));
    }
}

} // namespace
} // namespace kadenzo::test
