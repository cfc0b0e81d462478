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

namespace kadenzo::test
{
namespace
{

const char* const kItem =
    R"({"freePlayTime":60,"coursesTime":120,"timingAccuracy":1,"dynamicConsistencyHands":0.5,)"
    R"("dynamicConsistencyFeet":0.25,"totalNotes":10,"totalNotesHands":6,"totalNotesFeet":4})";

TEST_F(ActivityApiTest, StatisticsQueriesByView)
{
    struct Case
    {
        const char* interval;
        std::optional<QString> student;
        bool detailed;
        QByteArray path;
    };
    const QByteArray query = "?start=100&end=200&detailed=%1&timezone=America%2FArgentina%2FBuenos_Aires"
                             "&startOfWeekDay=1";
    const std::vector<Case> cases = {
        {"months", std::nullopt, false, "/tracking/months" + QByteArray(query).replace("%1", "false")},
        {"days", std::nullopt, false, "/tracking/days" + QByteArray(query).replace("%1", "false")},
        {"days", std::nullopt, true, "/tracking/days" + QByteArray(query).replace("%1", "true")},
        {"days", QStringLiteral("enrol/7"), false,
         "/tracking/student/enrol%2F7/days" + QByteArray(query).replace("%1", "false")},
    };
    for (const Case& c : cases)
    {
        m_server.Route(c.path,
                       answer(200, QByteArray(R"({"overall":)") + kItem + R"(,"intervals":[)" + kItem +
                                       R"(],"streakInfo":{"currentStreak":2,"longestStreak":5,)"
                                       R"("weekStreak":[true,null,false]}})"));
        const auto statistics =
            await(activityApi().fetchActivityTracking(c.interval, c.student, 100, 200, c.detailed,
                                                      QStringLiteral("America/Argentina/Buenos_Aires"), 1));
        EXPECT_EQ(statistics.overall.timingAccuracy, 1.0) << c.path.constData();
        ASSERT_TRUE(statistics.intervals);
        EXPECT_EQ(statistics.intervals->size(), 1);
        ASSERT_TRUE(statistics.streakInfo);
        EXPECT_EQ(statistics.streakInfo->weekStreak, (QList<std::optional<bool>>{true, std::nullopt, false}));
        EXPECT_FALSE(statistics.details);
    }
}

TEST_F(ActivityApiTest, ProgressScoreReadsAsIntegerOrReal)
{
    m_server.Route(
        "/tracking/chapter/progress/17/1",
        answer(200, R"([{"score":80,"timestamp":5},{"score":80.5,"timingAccuracy":1,"timestamp":6}])"));
    const auto progress = await(activityApi().fetchChapterProgress(17, 1));
    ASSERT_EQ(progress.size(), 2);
    EXPECT_EQ(progress[0].score, 80.0);
    EXPECT_EQ(progress[1].timingAccuracy, 1.0);
    EXPECT_FALSE(progress[0].dynamicConsistency);

    m_server.Route("/tracking/chapter/progress/17/1", answer(200, R"([{"timestamp":5}])"));
    EXPECT_TRUE(failureAs<ReadingFailure>(awaitFailure(activityApi().fetchChapterProgress(17, 1))));
}

TEST_F(ActivityApiTest, LeaderboardAndChapterCalls)
{
    m_server.Route("/highscore/global/17/2",
                   answer(200, R"([{"profile":{"userId":"u1","username":"ann","name":"Ann","me":true},)"
                               R"("perfectHits":3,"score":91,"dynamicConsistencyFeet":0.5,)"
                               R"("dynamicConsistencyHands":0.5,"rankPosition":2,"densePosition":1}])"));
    const auto rows = await(activityApi().fetchHighscore(17, 2));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].profile.me);
    EXPECT_EQ(rows[0].densePosition, 1);
    EXPECT_EQ(rows[0].score, 91.0);

    m_server.Route("/tracking/chapter/progress/17/0", answer(200, ""));
    await(activityApi().clearChapterProgress(17, 0));
    EXPECT_EQ(m_server.RequestsFor("/tracking/chapter/progress/17/0").value(0).method, "DELETE");

    goOffline();
    const auto mapped = failureAs<ErrorResponse>(awaitFailure(activityApi().fetchChapterTracking(17, 0)));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->message, ErrorResponse::kNetworkIssue);
}

} // namespace
} // namespace kadenzo::test
