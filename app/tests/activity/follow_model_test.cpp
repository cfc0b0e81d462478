/*
 * Drives FollowModel through the real profile service against a local server and checks its lists,
 * its totals and the user records it changes. An operation changes the shared record and the own
 * lists first, then sends its request, and takes the change back if the server refuses. Tests
 * therefore keep the same record pointers and lists throughout and compare them at each stage. The
 * own totals come from the own profile, which arrives separately from the pages, so tests wait for
 * them before counting. Held answers let a test decide which of two overlapping calls finishes
 * last.
 */
#include "api/api_fixture.h"
#include "models/classes/profile_list.h"
#include "models/responses/error_response.h"
#include "models/state/follow_model.h"
#include "services/api/profile_api_service.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Ids are the prefix and a running number, so "a" with 20 gives a0 to a19, and a test can tell
// from an id which answer an entry came from. Starting from json::array() makes a count of 0 an
// empty list instead of null.
QByteArray pageOf(const QString& prefix, int count)
{
    nlohmann::json profiles = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
    {
        const std::string id = (prefix + QString::number(i)).toStdString();
        profiles.push_back({{"userId", id}, {"username", id}, {"name", id}});
    }
    return QByteArray::fromStdString(profiles.dump());
}

QByteArray profileBody(const char* id, int followers, int following)
{
    return QByteArray::fromStdString(
        nlohmann::json{{"userId", id}, {"username", id}, {"name", id}, {"followers", followers}, {"following", following}}
            .dump());
}

// A record that is in no list yet, as if it came from some other screen. The counts 3 and 2 are
// the starting point of the sums below: a follow takes 3 to 4, and a refused one brings it back to
// 3.
ProfileRef user(const char* id, bool privateProfile = false)
{
    auto record = std::make_shared<ProfileUser>();
    record->id = QString::fromLatin1(id);
    record->hasPrivateProfile = privateProfile;
    record->followersCount = 3;
    record->followingCount = 2;
    return record;
}

// The service is declared before the model because the model receives its address. The model is
// already constructed when the constructor body adds tokens and routes, so those are in place for
// the test bodies but not for the model's construction.
class FollowModelTest : public ApiFixture
{
protected:
    FollowModelTest() : m_service(api())
    {
        storeTokens(QStringLiteral("access-1"), 3600);
        // The source of the own totals: 5 followers and 7 following. They are independent of how
        // many entries the pages hold.
        m_server.Route("/users/self/profile", answer(200, profileBody("me", 5, 7)));
        // Empty first pages by default; a test that needs entries routes the same path again, and
        // the later route takes over.
        for (const char* path : {"/users/self/following/0", "/users/self/followers/0",
                                 "/users/self/follow_requests/0"})
        {
            m_server.Route(path, answer(200, "[]"));
        }
    }

    // Used again to build a second model on the same preferences, which stands for a restart of
    // the application.
    FollowModel::Dependencies dependencies() { return {&m_service, &m_preferences}; }

    ProfileApiService m_service;
    FollowModel m_model{dependencies()};
};

// A page of 20 is full, so the list moves on to page 1. The 19 entries there make 39 and end the
// list, because a short page is the last one.
TEST_F(FollowModelTest, ListsPageByTwentyAndAskOncePerPage)
{
    m_server.Route("/users/u1/followers/0", answer(200, pageOf("a", 20)));
    m_server.Route("/users/u1/followers/1", answer(200, pageOf("b", 19)));
    m_server.Route("/users/u1/profile", answer(200, profileBody("u1", 39, 1)));
    await(m_model.startRequest(false, QStringLiteral("u1")));
    const std::shared_ptr<ProfileList> list = m_model.getList(false, QStringLiteral("u1"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->profiles().size(), 20);
    EXPECT_EQ(list->page(), 1);

    QSignalSpy notified(&m_model, &StateModel::changed);
    // The first fetch is started but not awaited, so the second call finds it running and sends
    // nothing of its own. One request and one notification remain, and a fetch after the end adds
    // no request either.
    auto first = list->fetchData(&m_model);
    await(list->fetchData(&m_model));
    await(first);
    EXPECT_EQ(list->profiles().size(), 39);
    EXPECT_TRUE(list->isEnded());
    EXPECT_EQ(notified.size(), 1);
    await(list->fetchData(&m_model));
    EXPECT_EQ(m_server.RequestsFor("/users/u1/followers/1").size(), 1);
    EXPECT_EQ(list->total(), 39);
    // Followers and following are separate lists, and a list does not exist until it has been
    // requested.
    EXPECT_FALSE(m_model.getList(true, QStringLiteral("u1")));
    // A follower list also pages the incoming requests.
    EXPECT_EQ(m_server.RequestsFor("/users/self/follow_requests/0").size(), 1);
}

// The first answer is held back while a refresh asks for the same page again. When the old answer
// finally arrives, it must not be added to the refreshed list or replace it.
TEST_F(FollowModelTest, ARefreshDropsTheLatePage)
{
    int served = 0;
    m_server.Route("/users/self/mute/0",
                   [&served](const TestHttpServer::Request&)
                   {
                       ++served;
                       TestHttpServer::Response response = answer(200, pageOf(served == 1 ? "old" : "new", 3));
                       response.hold = served == 1;
                       return response;
                   });
    ProfileList& muted = m_model.mutedProfiles();
    m_model.loadProfiles(ProfileListType::mutedUsers);
    // The first request must have reached the server before the refresh starts. Otherwise the
    // refresh could be the one that is counted first and held, and awaiting it would not end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return served == 1; }, 10000));
    await(muted.refreshProfiles(&m_model));
    m_server.ReleaseHeld();
    // Waits until the overtaken call is finished too, then handles remaining events, so a late
    // change to the list would show up in the checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return muted.pendingCount() == 0; }, 10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(muted.profiles().size(), 3);
    EXPECT_EQ(muted.profiles().first()->id, "new0");
    EXPECT_TRUE(muted.isEnded());
}

// Follows one set of own lists through several operations, so the order of the blocks matters. The
// following total goes 7, 8, 7, 6 and the followers total goes 5, 4, 5.
TEST_F(FollowModelTest, OperationsChangeRecordsAndOwnLists)
{
    m_server.Route("/users/self/following/0", answer(200, pageOf("f", 2)));
    m_server.Route("/users/self/followers/0", answer(200, pageOf("r", 1)));
    m_server.Route("/users/self/follow_requests/0", answer(200, pageOf("q", 2)));
    await(m_model.startRequest(true));
    await(m_model.startRequest(false));
    // Requesting followers also starts loading the incoming requests, but awaiting it does not
    // wait for them. The totals are waited for in the same way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model.followRequests().isLoading(); }, 10000));
    const std::shared_ptr<ProfileList> following = m_model.getList(true);
    const std::shared_ptr<ProfileList> followers = m_model.getList(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return following->total() && followers->total(); }, 10000));
    for (const char* path : {"/users/self/follow/pub", "/users/self/follow/priv", "/users/self/unfollow/f0",
                             "/users/self/block/r0", "/users/self/follow_request/accept/q1"})
    {
        m_server.Route(path, answer(200, ""));
    }

    // A public follow: flag, count, first in the own list, total + 1; sent after the notification.
    const ProfileRef pub = user("pub");
    QSignalSpy notified(&m_model, &StateModel::changed);
    // The model changes and notifies before the call returns, while the request is still unsent.
    // It goes out only once the event loop runs in the await.
    auto sent = m_model.followOrUnfollow(pub);
    EXPECT_EQ(notified.size(), 1);
    EXPECT_TRUE(m_server.RequestsFor("/users/self/follow/pub").isEmpty());
    await(sent);
    EXPECT_EQ(m_server.RequestsFor("/users/self/follow/pub").size(), 1);
    EXPECT_TRUE(pub->followedByMe.value_or(false));
    EXPECT_EQ(pub->followersCount, 4);
    // Compares pointers: the list takes the caller's record itself and not a copy, so later
    // changes to it show in both places.
    EXPECT_EQ(following->profiles().first(), pub);
    EXPECT_EQ(following->total(), 8);

    // A private profile: a request, nothing else.
    const ProfileRef priv = user("priv", true);
    await(m_model.followOrUnfollow(priv));
    EXPECT_TRUE(priv->followRequested.value_or(false));
    EXPECT_EQ(priv->followersCount, 3);
    EXPECT_EQ(buttonActionFor(*priv), ButtonAction::requested);
    EXPECT_EQ(following->profiles().size(), 3);

    // Unfollowing keeps the entry with its new state.
    const ProfileRef f0 = following->profiles().at(1);
    f0->followedByMe = true;
    await(m_model.followOrUnfollow(f0));
    EXPECT_FALSE(f0->followedByMe.value_or(true));
    EXPECT_EQ(following->total(), 7);
    EXPECT_EQ(following->indexOf(QStringLiteral("f0")), 1);

    // Blocking one who follows and is followed: both counts, both flags, out of the own lists.
    const ProfileRef r0 = followers->profiles().first();
    r0->followsMe = true;
    r0->followedByMe = true;
    r0->mutedByMe = true;
    r0->followersCount = 1;
    r0->followingCount = 1;
    // Puts the same record in both own lists. Appending directly leaves the total at 7, so the
    // drop to 6 comes from the block alone.
    following->profiles().append(r0);
    await(m_model.block(r0));
    EXPECT_EQ(r0->followersCount, 0);
    EXPECT_EQ(r0->followingCount, 0);
    EXPECT_TRUE(r0->blockedByMe.value_or(false));
    // value_or(true) makes an unset relation fail as well: after a block each of these must be
    // explicitly false.
    for (const auto& relation : {r0->followsMe, r0->followedByMe, r0->mutedByMe, r0->followRequested})
    {
        EXPECT_FALSE(relation.value_or(true));
    }
    EXPECT_LT(following->indexOf(QStringLiteral("r0")), 0);
    EXPECT_TRUE(followers->profiles().isEmpty());
    EXPECT_EQ(following->total(), 6);
    EXPECT_EQ(followers->total(), 4);
    EXPECT_EQ(buttonActionFor(*r0), ButtonAction::unblock);

    // Accepting: every entry of the id leaves the requests, the user comes first among the followers.
    const ProfileRef q1 = m_model.followRequests().profiles().at(1);
    // The copy has the same id but another address, so the request list can only be emptied of q1
    // by comparing ids. The total is set to 0 first to show that accepting does not take it below
    // zero.
    m_model.followRequests().profiles().append(std::make_shared<ProfileUser>(*q1));
    m_model.followRequests().setTotal(0);
    await(m_model.acceptRequest(q1));
    EXPECT_EQ(m_model.followRequests().indexOf(QStringLiteral("q1")), -1);
    EXPECT_EQ(m_model.followRequests().total(), 0);
    EXPECT_EQ(followers->profiles().first(), q1);
    EXPECT_EQ(followers->total(), 5);
}

// A refused operation restores the flags, the counts, the lists and the totals, unless a later
// operation has changed the same user in the meantime.
TEST_F(FollowModelTest, ARefusedOperationIsPutBackUnlessOvertaken)
{
    m_server.Route("/users/self/following/0", answer(200, pageOf("f", 1)));
    await(m_model.startRequest(true));
    const std::shared_ptr<ProfileList> following = m_model.getList(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return following->total().has_value(); }, 10000));
    m_server.Route("/users/self/follow/pub", answer(500, errorBody("server-error", 500)));
    m_server.Route("/users/self/block/f0", answer(403, errorBody("forbidden", 403)));

    const ProfileRef pub = user("pub");
    QSignalSpy notified(&m_model, &StateModel::changed);
    const auto refused = failureAs<ErrorResponse>(awaitFailure(m_model.followOrUnfollow(pub)));
    EXPECT_TRUE(refused);
    // One notification for the change made in advance and one for taking it back.
    EXPECT_EQ(notified.size(), 2);
    EXPECT_FALSE(pub->followedByMe.value_or(false));
    EXPECT_EQ(pub->followersCount, 3);
    EXPECT_EQ(following->profiles().size(), 1);
    EXPECT_EQ(following->total(), 7);

    const ProfileRef f0 = following->profiles().first();
    f0->followedByMe = true;
    f0->followersCount = 1;
    EXPECT_TRUE(awaitFailure(m_model.block(f0)));
    // The entry returns to its old place in the list and not merely to its end, and the total is 7
    // again.
    EXPECT_EQ(following->profiles().first(), f0);
    EXPECT_EQ(following->total(), 7);
    EXPECT_TRUE(f0->followedByMe.value_or(false));
    EXPECT_EQ(f0->followersCount, 1);

    // A mute that came after the refused block keeps what both did.
    TestHttpServer::Response held = answer(403, errorBody("forbidden", 403));
    held.hold = true;
    m_server.Route("/users/self/block/f0", held);
    m_server.Route("/users/self/mute/f0", answer(200, ""));
    // The block is applied to the record and waits for its answer while the mute runs to its end.
    // Restoring the state from before the block would now also wipe out the mute, so both flags
    // stay although the block is refused.
    auto blocked = m_model.block(f0);
    await(m_model.mute(f0));
    // Two, because the refused block above already used this path once. The wait ensures that
    // there is a held answer to release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.RequestsFor("/users/self/block/f0").size() == 2; }, 10000));
    m_server.ReleaseHeld();
    EXPECT_TRUE(awaitFailure(blocked));
    EXPECT_TRUE(f0->blockedByMe.value_or(false));
    EXPECT_TRUE(f0->mutedByMe.value_or(false));
}

// The own following total and the user's follower count both start at 0, so an unfollow that
// simply subtracted would lead to -1.
TEST_F(FollowModelTest, TotalsStayAtZero)
{
    m_server.Route("/users/self/profile", answer(200, profileBody("me", 0, 0)));
    await(m_model.startRequest(true));
    const std::shared_ptr<ProfileList> following = m_model.getList(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return following->total().has_value(); }, 10000));
    m_server.Route("/users/self/unfollow/u9", answer(200, ""));
    const ProfileRef u9 = user("u9");
    u9->followedByMe = true;
    u9->followersCount = 0;
    await(m_model.followOrUnfollow(u9));
    EXPECT_EQ(following->total(), 0);
    EXPECT_EQ(u9->followersCount, 0);
}

TEST_F(FollowModelTest, TheOwnProfileIsKeptAcrossRunsUntilCleared)
{
    m_server.Route("/users/self/profile", answer(200, profileBody("me", 5, 7)));
    const ProfileUser fetched = await(m_model.fetchProfile());
    EXPECT_EQ(fetched.followersCount, 5);
    {
        // The profile is there right after construction, before anything is awaited, so it was
        // read from the shared preferences and not from the server.
        FollowModel restarted(dependencies());
        ASSERT_TRUE(restarted.ownProfile());
        EXPECT_EQ(restarted.ownProfile()->followersCount, 5);
        EXPECT_EQ(restarted.ownProfile()->followingCount, 7);
    }

    // A profile answered after the clear belongs to the account before it.
    TestHttpServer::Response late = answer(200, profileBody("me", 9, 9));
    late.hold = true;
    m_server.Route("/users/self/profile", late);
    m_server.Route("/users/self/following/0", answer(200, pageOf("f", 2)));
    auto fetching = m_model.fetchProfile();
    await(m_model.startRequest(true));
    // The third request in this test: one from the first fetch, one from the pending fetch and one
    // from startRequest, which needs the totals. Both held answers must be outstanding when the
    // model is cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.RequestsFor("/users/self/profile").size() == 3; }, 10000));
    m_model.clear();
    m_server.ReleaseHeld();
    // The pending fetch ends in a failure instead of handing over a profile, and the late answer
    // writes nothing back to the model or the preferences.
    EXPECT_TRUE(awaitFailure(fetching));
    EXPECT_FALSE(m_model.ownProfile());
    EXPECT_FALSE(m_model.getList(true));
    EXPECT_EQ(m_preferences.getString(FollowModel::kCachedProfileKey), QString());
    FollowModel restarted(dependencies());
    EXPECT_FALSE(restarted.ownProfile());
}

// Without a text the search call loads suggestions. With one it loads page 0 of the search list,
// where the space has to be sent as %20.
TEST_F(FollowModelTest, SearchPagesTheTextAndOtherwiseSuggests)
{
    m_server.Route("/users/self/suggestions", answer(200, pageOf("s", 4)));
    m_server.Route("/users/self/search/an%20n/0", answer(200, pageOf("x", 2)));
    await(m_model.searchProfiles());
    ASSERT_TRUE(m_model.suggestions());
    EXPECT_EQ(m_model.suggestions()->size(), 4);
    m_model.searchList().setArgument(QStringLiteral("an n"));
    await(m_model.searchProfiles());
    EXPECT_EQ(m_model.searchList().profiles().size(), 2);
}

} // namespace
} // namespace kadenzo::test
