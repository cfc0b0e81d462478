/*
 * Checks the queue of failed requests from both ends: how a kit choice made offline becomes a row
 * in failed_requests, and how a replay sends the rows and deletes those that succeed. The tests on
 * the replay insert their rows directly in SQL, so they don't depend on the writing side. Each
 * then compares the requests the local server received with the rows that are left. Tokens are
 * stored first where a signed-in user matters, since a guest's failure is not queued.
 */
#include "api/api_fixture.h"
#include "models/responses/error_response.h"

namespace kadenzo::test
{
namespace
{

using Json = nlohmann::json;

class SyncTest : public ApiFixture
{
protected:
    // The body is an SqlValue holding JSON as text, so a test can store text that does not parse.
    // The method is fixed to PUT.
    void queueRow(const std::string& url, const SqlValue& body, int type = 1)
    {
        execute("INSERT INTO failed_requests (url, method, body, type) VALUES (?, 'PUT', ?, ?)",
                {url, body, std::int64_t(type)});
    }
    // Sorting by id gives the order in which the rows were inserted, so a test can compare the
    // whole list.
    std::vector<std::string> queuedUrls()
    {
        std::vector<std::string> urls;
        for (const SqlRow& row : query("SELECT url FROM failed_requests ORDER BY id"))
            urls.push_back(std::get<std::string>(row[0].second));
        return urls;
    }
};

TEST_F(SyncTest, AnOfflineKitChoiceIsQueuedBeforeTheCallerSeesNetworkIssue)
{
    storeTokens(QStringLiteral("access-1"), 600);
    goOffline();
    // The table is read right after the failure arrives, with no further wait. If the row were
    // written behind the error, this test could find the table empty.
    const auto error = failureAs<ErrorResponse>(awaitFailure(userApi().updateUserDrumKit(userModels(), {3})));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "network-issue");

    // Read at once, on the queue's own connection order: the row is there.
    const auto rows = query("SELECT id, url, method, body, type FROM failed_requests");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows[0][1].second), "/users/self/drumkit");
    EXPECT_EQ(std::get<std::string>(rows[0][2].second), "PUT");
    // The body is compared as parsed JSON, so spacing in the stored text does not matter.
    EXPECT_EQ(Json::parse(std::get<std::string>(rows[0][3].second)), (Json{{"id", 3}}));
    EXPECT_EQ(std::get<std::int64_t>(rows[0][4].second), std::int64_t(FailedRequestType::updateUserDrumKit));
}

TEST_F(SyncTest, NothingIsQueuedForAResponseOrForAGuest)
{
    storeTokens(QStringLiteral("access-1"), 600);
    // A 500 is still an answer: the server has seen the choice, so the caller gets the server's
    // own message and nothing is kept for later.
    m_server.Route("/users/self/drumkit", answer(500, errorBody("server-error", 500)));
    const auto error = failureAs<ErrorResponse>(awaitFailure(userApi().updateUserDrumKit(userModels(), {3})));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "server-error");

    // With the tokens gone the same call fails offline as a guest. The count at the end covers
    // both failures, so a row from either one would show.
    m_credentials.remove(CredentialStore::kTokenEntry, [](bool) {});
    goOffline();
    const auto guest = failureAs<ErrorResponse>(awaitFailure(userApi().updateUserDrumKit(userModels(), {3})));
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->message, "network-issue");
    EXPECT_EQ(count("failed_requests"), 0);
}

TEST_F(SyncTest, AReplayThatFailsKeepsItsRowAndTheOthersAreDeleted)
{
    storeTokens(QStringLiteral("access-1"), 600);
    queueRow("/a", std::string(R"({"id":1})"));
    queueRow("/b", std::string(R"({"id":2})"));
    // This row's body is the JSON text null, which is sent as an empty body. Its query string has
    // to reach the server unchanged.
    queueRow("/c?applyToAll=true", std::string("null"), 0);
    m_server.Route("/a", answer(200, "{}"));
    m_server.Route("/b", answer(500, ""));
    m_server.Route("/c?applyToAll=true", answer(204, ""));
    // The answers are 200, 500 and 204, so /a and /c are deleted and /b stays. That /c is sent at
    // all shows that a failure in the middle does not stop the replay.
    await(syncApi().syncFailedRequests());

    EXPECT_EQ(queuedUrls(), (std::vector<std::string>{"/b"}));
    const auto& sent = m_server.Requests();
    // The size is asserted first because the checks below index into the list.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].path, "/a");
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].body, R"({"id":1})");
    EXPECT_EQ(sent[0].headers.value("authentication"), "access-1");
    EXPECT_EQ(sent[2].path, "/c?applyToAll=true");
    EXPECT_TRUE(sent[2].body.isEmpty());
}

TEST_F(SyncTest, AnEmptyQueueSendsNothing)
{
    await(syncApi().syncFailedRequests());
    EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(SyncTest, ARowWithAnUnreadableBodyIsSkippedAndKept)
{
    storeTokens(QStringLiteral("access-1"), 600);
    queueRow("/a", std::string("{not json"));
    queueRow("/b", std::string(R"({"id":2})"));
    // The route for /a would answer 200, so a request sent for the broken row would show in the
    // request count, and its deletion in the list of rows. The broken row comes first to show that
    // the row behind it is still sent.
    m_server.Route("/a", answer(200, "{}"));
    m_server.Route("/b", answer(200, "{}"));
    await(syncApi().syncFailedRequests());
    EXPECT_EQ(queuedUrls(), (std::vector<std::string>{"/a"}));
    ASSERT_EQ(m_server.Requests().size(), 1);
    EXPECT_EQ(m_server.Requests()[0].path, "/b");
}

TEST_F(SyncTest, QuickReportsSendEachRowOnceInOrder)
{
    storeTokens(QStringLiteral("access-1"), 600);
    for (const char* url : {"/k1", "/k2", "/k3"})
    {
        queueRow(url, std::string(R"({"id":1})"));
        m_server.Route(url, answer(200, "{}"));
    }
    // The three calls start before any of them is awaited, so they overlap. If each one sent the
    // full queue, the server would see nine requests; it has to see three, in the order of
    // insertion.
    auto first = syncApi().syncFailedRequests();
    auto second = syncApi().syncFailedRequests();
    auto third = syncApi().syncFailedRequests();
    await(first);
    await(second);
    await(third);
    QStringList paths;
    for (const auto& request : m_server.Requests())
        paths.append(QString::fromLatin1(request.path));
    EXPECT_EQ(paths, (QStringList{"/k1", "/k2", "/k3"}));
    EXPECT_EQ(count("failed_requests"), 0);
}

TEST_F(SyncTest, AReplayedExpiredTokenIsRenewed)
{
    // The negative lifetime stores an access token that has already expired.
    storeTokens(QStringLiteral("access-1"), -60);
    queueRow("/users/self/drumkit", std::string(R"({"id":3})"));
    m_server.Route("/users/self/drumkit",
                   [](const TestHttpServer::Request& request)
                   {
                       // The server takes only access-2, so the row can be deleted only after a
                       // renewal. The test holds whether the token is renewed before the first
                       // request or after a 403.
                       return request.headers.value("authentication") == "access-2"
                                  ? answer(200, "{}")
                                  : answer(403, errorBody("token-expired", 403));
                   });
    m_server.Route(
        "/security/get-access-token",
        answer(200, R"({"accessToken":"access-2","accessTokenExpiration":"2030-01-01T00:00:00Z"})"));
    await(syncApi().syncFailedRequests());
    EXPECT_EQ(count("failed_requests"), 0);
}

} // namespace
} // namespace kadenzo::test
