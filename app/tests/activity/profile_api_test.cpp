/*
 * Checks ProfileApiService, and ProfileList on top of it, against a local server: how answers are
 * read, how texts are put into paths, how paging ends and which failure type reaches the caller.
 * No model is involved, so a list is given a function that fetches one page by number. A failure
 * takes one of three forms: ReadingFailure for an answer that cannot be read, ErrorResponse for a
 * mapped error, and HttpFailure where a call passes the transport error on. Several tests depend
 * on telling these apart.
 */
#include "api/api_fixture.h"
#include "models/classes/profile_list.h"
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

    // Reduces lists of different entry types to their length, so that profile and notification
    // calls fit one function type. A failed call skips the continuation and its exception moves on
    // to the returned future, so failures can still be examined.
    template <typename T> static QFuture<qsizetype> sizeOf(QFuture<QList<T>> list)
    {
        return list.then([](const QList<T>& entries) { return entries.size(); });
    }

    ProfileApiService m_service;
};

// Only id, username and name are sent. Flags that are absent read as false and counts as 0, while
// location and creation time stay empty because they have no sensible default. Without the name,
// reading fails.
TEST_F(ProfileApiTest, ProfilesReadWithDefaultsAndNeedAName)
{
    m_server.Route("/users/self/profile", answer(200, R"({"userId":"u1","username":"ann","name":"Ann"})"));
    const auto profile = await(m_service.getProfile());
    EXPECT_EQ(profile.id, "u1");
    EXPECT_EQ(profile.name, "Ann");
    for (const auto& flag :
         {profile.followsMe, profile.followedByMe, profile.followRequested, profile.blockedByMe,
          profile.mutedByMe, profile.requestedToFollow, profile.hasPrivateProfile, profile.me})
    {
        EXPECT_EQ(flag, false);
    }
    EXPECT_EQ(profile.followersCount, 0);
    EXPECT_EQ(profile.followingCount, 0);
    EXPECT_FALSE(profile.location);
    EXPECT_FALSE(profile.timeCreated);

    m_server.Route("/users/self/profile", answer(200, R"({"userId":"u1","username":"ann"})"));
    EXPECT_TRUE(failureAs<ReadingFailure>(awaitFailure(m_service.getProfile())));
}

// The space becomes %20 and the slash %2F. An unescaped slash would split the text into two
// segments, and the server would see a different path.
TEST_F(ProfileApiTest, TextsGoOutAsOnePathSegment)
{
    m_server.Route("/users/self/search/a%20b%2Fc/0",
                   answer(200, R"([{"userId":"u2","username":"b","name":"B"}])"));
    EXPECT_EQ(await(m_service.searchProfiles(QStringLiteral("a b/c"), 0)).size(), 1);

    m_server.Route("/users/self/block/u%2F9", answer(200, ""));
    await(m_service.block(QStringLiteral("u/9")));
    // value(0) returns an empty request when none was recorded, so a missing call fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(m_server.RequestsFor("/users/self/block/u%2F9").value(0).method, "POST");
}

// Page 0 with 20 profiles leads to page 1; page 1 with 7 ends the list.
TEST_F(ProfileApiTest, AListAsksForTheNextPageOnlyAfterAFullOne)
{
    // Numbers continue across pages: page(20, 7) holds u20 to u26, so the last id shows that the
    // second page was appended after the first.
    auto page = [](int first, int count)
    {
        nlohmann::json profiles = nlohmann::json::array();
        for (int i = first; i < first + count; ++i)
        {
            const std::string id = "u" + std::to_string(i);
            profiles.push_back({{"userId", id}, {"username", id}, {"name", id}});
        }
        return answer(200, QByteArray::fromStdString(profiles.dump()));
    };
    m_server.Route("/users/self/followers/0", page(0, 20));
    m_server.Route("/users/self/followers/1", page(20, 7));
    // The list decides which page number to ask for and the function only fetches it, so the
    // requests counted below reflect the list's own decisions.
    ProfileList followers([this](int number) { return m_service.getOwnFollowers(number); });

    auto first = followers.fetchData();
    // One page at a time: a second call while the first waits asks nothing.
    await(followers.fetchData());
    await(first);
    EXPECT_EQ(followers.profiles().size(), 20);
    EXPECT_EQ(followers.page(), 1);
    await(followers.fetchData());
    EXPECT_EQ(followers.profiles().size(), 27);
    EXPECT_EQ(followers.profiles().last()->id, "u26");
    EXPECT_FALSE(followers.hasMore());
    // The list has ended, so this call sends nothing. Four calls to fetchData lead to two requests
    // in all.
    await(followers.fetchData());
    EXPECT_EQ(m_server.RequestsFor("/users/self/followers/0").size(), 1);
    EXPECT_EQ(m_server.RequestsFor("/users/self/followers/1").size(), 1);
    EXPECT_EQ(m_server.Requests().size(), 2);
}

// A list answer is bounded as it comes in: more entries than a page (or
// than the suggestions' bound) make it malformed before any entry is read,
// and a body past its size ends the call without a response.
TEST_F(ProfileApiTest, ListAnswersAreBoundedInEntriesAndBytes)
{
    // Each entry is complete, so a failure can come only from the number of entries and not from
    // their content.
    auto profiles = [](qsizetype count)
    {
        nlohmann::json list = nlohmann::json::array();
        for (qsizetype i = 0; i < count; ++i)
        {
            const std::string id = "u" + std::to_string(i);
            list.push_back({{"userId", id}, {"username", id}, {"name", id}});
        }
        return QByteArray::fromStdString(list.dump());
    };
    auto notifications = [](qsizetype count)
    {
        nlohmann::json list = nlohmann::json::array();
        for (qsizetype i = 0; i < count; ++i)
        {
            list.push_back({{"id", "n" + std::to_string(i)},
                            {"title", "T"},
                            {"body", "B"},
                            {"hasRead", false},
                            {"type", 1},
                            {"createdAt", "2026-03-01T11:01:00Z"}});
        }
        return QByteArray::fromStdString(list.dump());
    };
    using Read = std::function<QFuture<qsizetype>()>;
    // One row for each list call: its path, the highest number of entries it accepts, a builder
    // for answers of a chosen length, and the call itself.
    struct Case
    {
        const char* path;
        qsizetype bound;
        std::function<QByteArray(qsizetype)> body;
        Read read;
    };
    const Case cases[] = {
        {"/users/self/followers/0", ProfileApiService::kPageSize, profiles,
         [&] { return sizeOf(m_service.getOwnFollowers(0)); }},
        {"/users/self/search/a/0", ProfileApiService::kPageSize, profiles,
         [&] { return sizeOf(m_service.searchProfiles(QStringLiteral("a"), 0)); }},
        {"/users/self/suggestions", ProfileApiService::kMaxSuggestions, profiles,
         [&] { return sizeOf(m_service.getFriendSuggestions()); }},
        {"/users/self/notification/0", ProfileApiService::kPageSize, notifications,
         [&] { return sizeOf(m_service.getUserNotifications(0)); }},
    };
    // Tests both sides of the limit: exactly the bound is read in full, and one entry more is a
    // reading failure.
    for (const Case& c : cases)
    {
        m_server.Route(c.path, answer(200, c.body(c.bound)));
        EXPECT_EQ(await(c.read()), c.bound) << c.path;
        m_server.Route(c.path, answer(200, c.body(c.bound + 1)));
        EXPECT_TRUE(failureAs<ReadingFailure>(awaitFailure(c.read()))) << c.path;

        // Past the size, with the entries far behind: never read at all.
        QByteArray padded = c.body(1);
        padded.insert(1, QByteArray(ProfileApiService::kMaxListBytes, ' '));
        m_server.Route(c.path, answer(200, padded));
        const std::exception_ptr tooLong = awaitFailure(c.read());
        EXPECT_FALSE(failureAs<ReadingFailure>(tooLong)) << c.path;
        // Two outcomes are accepted because the calls differ: some map a broken connection to an
        // ErrorResponse, while notifications pass on the HttpFailure, which then carries no
        // response. A ReadingFailure is ruled out, since the body is not parsed.
        const auto unmapped = failureAs<HttpFailure>(tooLong);
        const auto mapped = failureAs<ErrorResponse>(tooLong);
        EXPECT_TRUE((unmapped && !unmapped->response()) ||
                    (mapped && mapped->message == ErrorResponse::kNetworkIssue))
            << c.path;
    }
}

// A failure leaves the list as it was: page 0 is still the next page, more is expected and loading
// is over, so the same call can simply be repeated. The empty answer then counts as a short page
// and ends the list.
TEST_F(ProfileApiTest, AFailedPageIsAskedForAgain)
{
    m_server.Route("/users/self/mute/0", answer(500, errorBody("server-error", 500)));
    ProfileList muted([this](int number) { return m_service.getMutedUsers(number); });
    EXPECT_TRUE(failureAs<ErrorResponse>(awaitFailure(muted.fetchData())));
    EXPECT_TRUE(muted.hasMore());
    EXPECT_FALSE(muted.isLoading());
    m_server.Route("/users/self/mute/0", answer(200, "[]"));
    await(muted.fetchData());
    EXPECT_EQ(m_server.RequestsFor("/users/self/mute/0").size(), 2);
    EXPECT_FALSE(muted.hasMore());
}

TEST_F(ProfileApiTest, ActivityAndNotifications)
{
    m_server.Route("/users/u1/activity",
                   answer(200, R"({"totalHits":5,"playingTime":5400,"lastActivity":0,"tensionRods":1,)"
                               R"("drumHeads":0,"drumKeys":0,"totalTensionRods":8,"totalDrumHeads":1,)"
                               R"("totalDrumKeys":1,"classroomStatus":"Teacher"})"));
    const auto activity = await(m_service.getProfileActivity(QStringLiteral("u1")));
    // The text "Teacher" in this answer gives the status none; it does not make reading the
    // activity fail.
    EXPECT_EQ(activity.status(), ClassroomStatus::none);

    m_server.Route("/users/self/notification/0",
                   answer(200, R"([{"id":"n1","title":"T","body":"B","hasRead":false,"type":1,)"
                               R"("createdAt":"2026-03-01T11:01:00Z",)"
                               R"("destinationUser":{"userId":"u2","username":"b","name":"B"}}])"));
    const auto notifications = await(m_service.getUserNotifications(0));
    ASSERT_EQ(notifications.size(), 1);
    // The Z in the text means UTC, so the expected time is built in UTC too and the result does
    // not depend on the time zone of the machine.
    EXPECT_EQ(notifications[0].createdAt, QDateTime(QDate(2026, 3, 1), QTime(11, 1), Qt::UTC));
    ASSERT_TRUE(notifications[0].destinationUser);
    EXPECT_EQ(notifications[0].destinationUser->userId, "u2");
}

// The same lost connection reaches the caller in two forms. The profile call maps it to an
// ErrorResponse with the network message, while activity, notifications and marking them as read
// hand over the HttpFailure itself. A caller of those three has to handle that type.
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
        // No response is attached because no answer arrived, which separates a lost connection
        // from an error status sent by the server.
        EXPECT_FALSE(raw->response());
        EXPECT_FALSE(failureAs<ErrorResponse>(error));
    }
}

} // namespace
} // namespace kadenzo::test
