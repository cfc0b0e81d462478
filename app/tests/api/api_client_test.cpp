/*
 * Drives the plain and the authenticated API client against a test HTTP server and a credential
 * store, checking both what the caller gets and which requests went out. Most tests store tokens
 * with a chosen lifetime in seconds, negative for expired, then set the server's routes and await
 * a call. An expired token leads from a 403 through one renewal to a replay of the call; a refused
 * sign-in leads to the sign-out the fixture was given. Further tests cover the mapping of errors
 * to form states and texts, timeouts, the limits on an answer's size, depth and entries, the log,
 * and the reading of token times.
 */
#include "api/api_fixture.h"
#include "models/classes/iso_date_time.h"
#include "services/api/api_error.h"
#include "support/log_capture.h"

#include <QElapsedTimer>

#include <deque>

namespace kadenzo::test
{
namespace
{

using Json = nlohmann::json;

class ApiClientTest : public ApiFixture
{
protected:
    // Gives an empty request when none has arrived for the path, because last() must not be called
    // on an empty list.
    TestHttpServer::Request lastRequest(const QByteArray& path)
    {
        const auto requests = m_server.RequestsFor(path);
        return requests.isEmpty() ? TestHttpServer::Request{} : requests.last();
    }
};

TEST_F(ApiClientTest,
       FirstUseBeforeTheRootUiSendsVersionAndBuildOnlyAndALaterPickChangesOnlyTheAuthenticatedClient)
{
    m_server.Route("/ping", answer(200, "{}"));
    // This first use settles the plain client's headers while there is still no language, which is
    // why the later changes do not reach it.
    await(api().plain().get(QStringLiteral("/ping")));
    auto headers = lastRequest("/ping").headers;
    EXPECT_EQ(headers.value("version"), "1.8.3");
    EXPECT_EQ(headers.value("build"), "381");
    EXPECT_FALSE(headers.contains("language"));

    m_language = QStringLiteral("de"); // the root UI appears later
    // The pick wins over the root UI's language: the authenticated client sends ja, not de.
    api().setLanguage(QStringLiteral("ja"));
    await(api().plain().get(QStringLiteral("/ping")));
    EXPECT_FALSE(lastRequest("/ping").headers.contains("language"));
    await(api().authenticated().get(QStringLiteral("/ping")));
    EXPECT_EQ(lastRequest("/ping").headers.value("language"), "ja");
}

TEST_F(ApiClientTest, FirstUseAfterTheRootUiSendsTheLanguageOnBothClients)
{
    m_language = QStringLiteral("de");
    m_server.Route("/ping", answer(200, "{}"));
    await(api().plain().get(QStringLiteral("/ping")));
    EXPECT_EQ(lastRequest("/ping").headers.value("language"), "de");
    await(api().authenticated().get(QStringLiteral("/ping")));
    EXPECT_EQ(lastRequest("/ping").headers.value("language"), "de");
}

TEST_F(ApiClientTest, AuthenticationCarriesTheBareAccessTokenOnlyWhileSignedIn)
{
    m_server.Route("/ping", answer(200, "{}"));
    await(api().authenticated().get(QStringLiteral("/ping")));
    EXPECT_FALSE(lastRequest("/ping").headers.contains("authentication"));
    // Empty before the store is read and after it for a guest: only the
    // read tells the two apart.
    EXPECT_FALSE(api().tokenHeadersRead().isFinished());
    await(api().getTokenHeaders());
    EXPECT_TRUE(api().tokenHeaders().isEmpty());
    EXPECT_TRUE(api().tokenHeadersRead().isFinished());

    // The token is stored after the client was first used, so the next authenticated call has to
    // pick it up without a new client.
    storeTokens(QStringLiteral("access-1"), 600);
    await(api().authenticated().get(QStringLiteral("/ping")));
    // The header holds the token alone, with no scheme word such as Bearer before it.
    EXPECT_EQ(lastRequest("/ping").headers.value("authentication"), "access-1");
    await(api().plain().get(QStringLiteral("/ping")));
    EXPECT_FALSE(lastRequest("/ping").headers.contains("authentication"));
    await(api().getTokenHeaders());
    EXPECT_EQ(api().tokenHeaders(), (QMap<QString, QString>{{QStringLiteral("Authentication"), "access-1"}}));
}

// A store that keeps each operation until the test lets it through, as the
// system's keychain answers later, over D-Bus.
class HeldCredentialStore : public CredentialStore
{
public:
    // Only a reference is kept, so the inner store must outlive this one.
    explicit HeldCredentialStore(CredentialStore& inner) : m_inner(inner) {}

    void read(const QString& key, ReadCallback done) override
    {
        // Key and callback are captured by value because the operation runs long after this call
        // has returned.
        m_held.push_back([this, key, done] { m_inner.read(key, done); });
    }
    void write(const QString& key, const QString& value, DoneCallback done) override
    {
        m_held.push_back([this, key, value, done] { m_inner.write(key, value, done); });
    }
    void remove(const QString& key, DoneCallback done) override
    {
        m_held.push_back([this, key, done] { m_inner.remove(key, done); });
    }

    std::size_t held() const { return m_held.size(); }
    // Carries out the oldest held operation, which answers at once.
    void passOne()
    {
        // The operation is taken out of the queue before it runs, because its callback may start
        // another store operation and so add to the same queue.
        std::function<void()> next = std::move(m_held.front());
        m_held.pop_front();
        next();
    }
    void passAll()
    {
        // Checks the queue again after each step, so operations added by the callbacks are carried
        // out too.
        while (!m_held.empty())
        {
            passOne();
        }
    }

private:
    CredentialStore& m_inner;
    std::deque<std::function<void()>> m_held;
};

// The client goes (the app quits) while the store has yet to answer: its
// answer reaches nothing, and nothing more is sent.
TEST_F(ApiClientTest, AStoreAnswerAfterTheClientHasGoneReachesNothing)
{
    // answersBefore is the number of store operations let through before the client goes. An
    // expired call reads its token, reads the tokens for the renewal and then writes the new ones,
    // so 0, 1 and 2 stop it at each of these in turn.
    struct Case
    {
        const char* waiting;
        bool call; // an authenticated call, else reading the token headers
        int answersBefore;
    };
    const Case cases[] = {
        {"reading the token headers", false, 0},
        {"the token for a call", true, 0},
        {"the tokens to renew an expired one", true, 1},
        {"storing the renewed tokens", true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.waiting);
        storeTokens(QStringLiteral("access-1"), -60);
        m_server.Route("/users/self", answer(403, errorBody("token-expired", 403)));
        m_server.Route("/security/get-access-token",
                       answer(200, R"({"accessToken":"access-2",)"
                                   R"("accessTokenExpiration":"2026-03-01T15:00:00.250+02:00"})"));
        m_server.Route("/ping", answer(200, "{}"));
        HeldCredentialStore held(m_credentials);
        // Set before the first api() of the round, so that the client is built on the holding
        // store.
        m_tokenStore = &held;
        QFuture<void> headers;
        QFuture<ApiResponse> call;
        if (c.call)
        {
            call = api().authenticated().get(QStringLiteral("/users/self"));
        }
        else
        {
            headers = api().getTokenHeaders();
        }
        // Runs one time more than it lets through: with answersBefore 2, the first two operations
        // are answered and the third is waited for but kept back. The client is thus destroyed
        // while exactly one answer is outstanding.
        for (int i = 0; i <= c.answersBefore; ++i)
        {
            ASSERT_TRUE(QTest::qWaitFor([&] { return held.held() == 1; })) << "answer " << i;
            if (i < c.answersBefore)
            {
                held.passOne();
            }
        }
        // Taken before the client goes, so that the one ping afterwards is the only request
        // allowed on top.
        const auto sent = m_server.Requests().size();

        destroyApi();
        held.passAll();
        // Later clients must not use the holding store, which ends with this round.
        m_tokenStore = &m_credentials;
        // A call of a new client, sent after the old one's answers.
        await(api().plain().get(QStringLiteral("/ping")));
        EXPECT_EQ(m_server.Requests().size(), sent + 1);
        EXPECT_EQ(held.held(), 0u);
        // A call that was out still finishes, so nobody waits for it forever, while the reading of
        // the headers ends as cancelled.
        if (c.call)
        {
            EXPECT_TRUE(call.isFinished());
        }
        else
        {
            EXPECT_TRUE(headers.isCanceled());
        }
        // The next round needs a client built on its own holding store.
        destroyApi();
    }
}

// The server accepts only the renewed token.
void routeRenewal(TestHttpServer& server)
{
    server.Route("/users/self",
                 [](const TestHttpServer::Request& request)
                 {
                     if (request.headers.value("authentication") == "access-2")
                         return answer(200, R"({"ok":true})");
                     return answer(403, errorBody("token-expired", 403));
                 });
    server.Route("/security/get-access-token",
                 answer(200, R"({"accessToken":"access-2",)"
                             R"("accessTokenExpiration":"2026-03-01T15:00:00.250+02:00"})"));
}

TEST_F(ApiClientTest, TenExpiredCallsRenewOnceAndAreAllReplayed)
{
    storeTokens(QStringLiteral("access-1"), -60);
    const QString before = *storedTokenText();
    routeRenewal(m_server);

    // All ten calls are started before the first is awaited, so they are refused together and have
    // to share one renewal.
    std::vector<QFuture<ApiResponse>> calls;
    for (int i = 0; i < 10; ++i)
        calls.push_back(api().authenticated().get(QStringLiteral("/users/self")));
    for (auto& call : calls)
        EXPECT_EQ(await(call).status, 200);

    const auto renewals = m_server.RequestsFor("/security/get-access-token");
    ASSERT_EQ(renewals.size(), 1);
    EXPECT_EQ(renewals[0].method, "POST");
    // The renewal identifies itself by the refresh token in its body and carries no access token.
    EXPECT_FALSE(renewals[0].headers.contains("authentication"));
    EXPECT_EQ(Json::parse(renewals[0].body.toStdString()),
              (Json{{"refreshToken", "refresh-1"}, {"timeZone", "Europe/Vienna"}, {"platform", "windows"}}));
    // Ten refused calls and ten replays.
    EXPECT_EQ(m_server.RequestsFor("/users/self").size(), 20);

    // Exactly the four keys, the refresh token kept, UTC times with milliseconds.
    const auto stored = nlohmann::ordered_json::parse(storedTokenText()->toStdString());
    const auto old = nlohmann::ordered_json::parse(before.toStdString());
    // ordered_json keeps the keys in the order of the text, so this comparison checks their order
    // too; the plain json type would sort them.
    std::vector<std::string> keys;
    for (const auto& item : stored.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"refreshToken", "refreshTokenExpiration", "accessToken",
                                              "accessTokenExpiration"}));
    EXPECT_EQ(stored["refreshToken"], old["refreshToken"]);
    EXPECT_EQ(stored["refreshTokenExpiration"], old["refreshTokenExpiration"]);
    EXPECT_EQ(stored["accessToken"], "access-2");
    // The server's 15:00:00.250+02:00 is stored as the same moment in UTC, two hours less.
    EXPECT_EQ(stored["accessTokenExpiration"], "2026-03-01T13:00:00.250Z");
    EXPECT_EQ(api().tokenHeaders().value(QStringLiteral("Authentication")), QStringLiteral("access-2"));
}

TEST_F(ApiClientTest, ATokenStillValidByTheLocalClockIsReplayedWithoutRenewal)
{
    // The server calls the token expired although it has ten minutes left here. The client then
    // just sends the call again with the same token.
    storeTokens(QStringLiteral("access-1"), 600);
    int calls = 0;
    m_server.Route("/users/self",
                   [&calls](const TestHttpServer::Request&) {
                       // Only the first call is refused, so a second refusal cannot hide behind
                       // the result.
                       return ++calls == 1 ? answer(403, errorBody("token-expired", 403)) : answer(200, "{}");
                   });
    EXPECT_EQ(await(api().authenticated().get(QStringLiteral("/users/self"))).status, 200);
    const auto requests = m_server.RequestsFor("/users/self");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].headers.value("authentication"), "access-1");
    EXPECT_TRUE(m_server.RequestsFor("/security/get-access-token").isEmpty());
}

TEST_F(ApiClientTest, AnExpiredRefreshTokenSignsOutWithoutRenewalAndTheCallFails)
{
    // The access token ran out ten minutes ago and the refresh token one minute ago, so a renewal
    // has no chance and is not tried.
    storeTokens(QStringLiteral("access-1"), -600, -60);
    int signOuts = 0;
    m_signOut = [this, &signOuts]() -> std::optional<QFuture<void>>
    {
        ++signOuts;
        return users().clearUserState(&m_userModel, &m_drumKitModel, &m_positionModel, &m_followModel);
    };
    routeRenewal(m_server);
    const auto failure =
        failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/users/self"))));
    ASSERT_TRUE(failure);
    // The caller gets the server's original answer, not an error made up by the sign-out.
    EXPECT_EQ(failure->response()->status, 403);
    EXPECT_EQ(signOuts, 1);
    EXPECT_FALSE(storedTokenText());
    EXPECT_TRUE(m_server.RequestsFor("/security/get-access-token").isEmpty());
}

TEST_F(ApiClientTest, AReplayThatFailsAgainReachesItsCallerAndTheQueueMovesOn)
{
    storeTokens(QStringLiteral("access-1"), -60);
    m_server.Route("/users/self", answer(403, errorBody("token-expired", 403)));
    // The renewed token is itself long expired, so the second round needs a renewal again, which
    // makes two in all.
    m_server.Route(
        "/security/get-access-token",
        answer(200, R"({"accessToken":"access-2","accessTokenExpiration":"2020-01-01T00:00:00Z"})"));
    // The second round would hang if the failed replay of the first had left the renewal queue
    // blocked.
    for (int round = 0; round < 2; ++round)
    {
        const auto failure =
            failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/users/self"))));
        ASSERT_TRUE(failure);
        // Shows that the failure comes from the repeated call and not from the first attempt.
        EXPECT_TRUE(failure->request().replay);
        EXPECT_EQ(ApiError::fromFailure(*failure).state(), FormValidationState::tokenExpired);
    }
    EXPECT_EQ(m_server.RequestsFor("/security/get-access-token").size(), 2);
}

TEST_F(ApiClientTest, OtherFailuresPassThroughUnrenewed)
{
    // The token is expired, so a renewal would be possible in each case. It takes both status 403
    // and the code token-expired to start one.
    storeTokens(QStringLiteral("access-1"), -60);
    const struct
    {
        int status;
        QByteArray body;
        QString message;
    } cases[] = {
        {401, errorBody("token-expired", 401), QStringLiteral("token-expired")},
        {403, errorBody("not-logged-in", 403), QStringLiteral("not-logged-in")},
        {403, "<html><body>Forbidden</body></html>", QStringLiteral("http-403")},
        {500, "", QStringLiteral("http-500")},
    };
    for (const auto& c : cases)
    {
        m_server.Route("/users/self", answer(c.status, c.body));
        const auto failure =
            failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/users/self"))));
        ASSERT_TRUE(failure) << c.status;
        EXPECT_EQ(failure->response()->status, c.status);
        EXPECT_FALSE(failure->request().replay);
        EXPECT_EQ(ApiError::fromFailure(*failure).message, c.message);
    }
    EXPECT_TRUE(m_server.RequestsFor("/security/get-access-token").isEmpty());
}

TEST_F(ApiClientTest, SignedOutTokenExpiredReachesTheCaller)
{
    // No tokens are stored, so there is nothing to renew and the refusal goes straight to the
    // caller.
    m_server.Route("/users/self", answer(403, errorBody("token-expired", 403)));
    const auto failure =
        failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/users/self"))));
    ASSERT_TRUE(failure);
    EXPECT_EQ(ApiError::fromFailure(*failure).state(), FormValidationState::tokenExpired);
}

// Counts the local sign-outs the client runs, each the app's real reset.
class SignOutTest : public ApiClientTest
{
protected:
    // The hook is set in the constructor, before a test first uses the client.
    SignOutTest()
    {
        m_signOut = [this]() -> std::optional<QFuture<void>>
        {
            ++signOuts;
            return users().clearUserState(&m_userModel, &m_drumKitModel, &m_positionModel, &m_followModel);
        };
    }
    int signOuts = 0;
};

TEST_F(SignOutTest, ASignInTheServerRefusesSignsOutOnceAndTheCallFailsAsAnswered)
{
    // A 401 signs out whatever its body says, even an empty one. A 403 does so only with a code
    // that refuses the sign-in itself; one that denies access to a single thing leaves the user
    // signed in.
    const struct
    {
        int status;
        QByteArray body;
        bool signsOut;
    } cases[] = {
        {401, errorBody("not-logged-in", 401), true},
        {401, "", true},
        {403, errorBody("not-logged-in", 403), true},
        {403, errorBody("issuer-invalid", 403), true},
        {403, errorBody("audience-invalid", 403), true},
        {403, errorBody("no-access-to-homework", 403), false},
        {404, errorBody("note-not-found", 404), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body.toStdString());
        storeTokens(QStringLiteral("access-1"), 600);
        signOuts = 0;
        m_server.Route("/users/self", answer(c.status, c.body));
        // Three calls go out with the same token and are all refused, yet they must lead to one
        // sign-out between them.
        std::vector<QFuture<ApiResponse>> calls;
        for (int i = 0; i < 3; ++i)
            calls.push_back(api().authenticated().get(QStringLiteral("/users/self")));
        for (auto& call : calls)
        {
            const auto failure = failureAs<HttpFailure>(awaitFailure(call));
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->response()->status, c.status);
            // The server did answer, so the sign-out must not turn the failure into a connection
            // problem.
            EXPECT_NE(ApiError::fromFailure(*failure).state(), FormValidationState::networkIssue);
        }
        EXPECT_EQ(signOuts, c.signsOut ? 1 : 0);
        // The sign-out removes the stored tokens; any other failure must leave them in place.
        EXPECT_EQ(storedTokenText().has_value(), !c.signsOut);
    }
    EXPECT_TRUE(m_server.RequestsFor("/security/get-access-token").isEmpty());
}

TEST_F(SignOutTest, ARefusalOfACallWithoutTokenSignsNobodyOut)
{
    // Nothing is stored here, so the call went out without a token and its refusal says nothing
    // about a sign-in.
    m_server.Route("/users/self", answer(401, errorBody("not-logged-in", 401)));
    ASSERT_TRUE(
        failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/users/self")))));
    EXPECT_EQ(signOuts, 0);
}

TEST_F(SignOutTest, ARefusalOfATokenReplacedMeanwhileIsReplayedWithTheNewOne)
{
    storeTokens(QStringLiteral("access-0"), 600);
    m_server.Route("/users/self",
                   [](const TestHttpServer::Request& request)
                   {
                       if (request.headers.value("authentication") == "access-1")
                           return answer(200, R"({"ok":true})");
                       TestHttpServer::Response refused = answer(401, errorBody("not-logged-in", 401));
                       // Keeps the refusal back until ReleaseHeld, which leaves time to replace
                       // the token while the call is under way.
                       refused.hold = true;
                       return refused;
                   });
    QFuture<ApiResponse> call = api().authenticated().get(QStringLiteral("/users/self"));
    // The request must have arrived, and so carry access-0, before the token changes; otherwise it
    // could go out with the new one and never be refused.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_server.RequestsFor("/users/self").isEmpty(); }, 5000));
    // A renewal (or a new sign-in) stored another token while the call was out.
    storeTokens(QStringLiteral("access-1"), 600);
    m_server.ReleaseHeld();
    // The refused token is no longer the stored one, so the call is repeated with access-1 instead
    // of signing out.
    EXPECT_EQ(await(call).status, 200);
    EXPECT_EQ(signOuts, 0);
    EXPECT_TRUE(storedTokenText().has_value());
}

TEST_F(SignOutTest, ARenewalTheServerRefusesSignsOutAndOneItCouldNotServeDoesNot)
{
    // A 4xx answer to the renewal means the sign-in is no longer accepted. A 5xx only means the
    // server could not serve it now, so the tokens stay for a later attempt.
    const struct
    {
        int status;
        QByteArray body;
        bool signsOut;
    } cases[] = {
        {401, errorBody("not-logged-in", 401), true},
        {403, errorBody("token-expired", 403), true},
        {400, errorBody("form-missing-fields", 400), true},
        {500, "", false},
        {503, "<html/>", false},
    };
    m_server.Route("/users/self", answer(403, errorBody("token-expired", 403)));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        storeTokens(QStringLiteral("access-1"), -60);
        signOuts = 0;
        m_server.Route("/security/get-access-token", answer(c.status, c.body));
        const auto failure =
            failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/users/self"))));
        ASSERT_TRUE(failure);
        // The caller gets the status of the failed renewal, for example 500, and not the 403 of
        // its own call.
        EXPECT_EQ(failure->response()->status, c.status);
        EXPECT_EQ(signOuts, c.signsOut ? 1 : 0);
        EXPECT_EQ(storedTokenText().has_value(), !c.signsOut);
    }
}

// A renewed token that could not go out as a header line signs out as a
// refused renewal does; no call ever carries it.
TEST_F(SignOutTest, ARenewalAnswerWithATokenUnfitForAHeaderSignsOut)
{
    m_server.Route("/users/self", answer(403, errorBody("token-expired", 403)));
    // Line breaks, a control character, a space and an empty token. One literal is split because
    // the hex escape would otherwise take in the b that follows it.
    for (const char* token : {"a\r\nX-Injected: 1", "a\nb",
                              "a\x01"
                              "b",
                              "a b", ""})
    {
        SCOPED_TRACE(token);
        // Drops the requests of the round before, since the loop below looks at all that have
        // arrived.
        m_server.ClearRequests();
        storeTokens(QStringLiteral("access-1"), -60);
        signOuts = 0;
        // Building the body with dump() escapes the control characters, so the answer is valid
        // JSON and it is the token that gets refused, not the parsing.
        m_server.Route(
            "/security/get-access-token",
            answer(200, QByteArray::fromStdString(nlohmann::json{
                            {"accessToken", token}, {"accessTokenExpiration", "2026-03-01T13:00:00.000Z"}}
                                                      .dump())));
        EXPECT_TRUE(awaitFailure(api().authenticated().get(QStringLiteral("/users/self"))));
        EXPECT_EQ(signOuts, 1);
        EXPECT_FALSE(storedTokenText());
        for (const TestHttpServer::Request& request : m_server.RequestsFor("/users/self"))
        {
            // Every call that reached the server had the old token, so the call was not repeated
            // with the unfit one.
            EXPECT_EQ(request.headers.value("authentication"), "access-1");
            EXPECT_FALSE(request.headers.contains("x-injected"));
        }
    }
}

TEST_F(SignOutTest, AReplayTheServerRefusesAfterARenewalSignsOut)
{
    storeTokens(QStringLiteral("access-1"), -60);
    // The old token is refused as expired, the renewed one with a plain 401. The replay is not
    // renewed a second time but treated as a refused sign-in.
    m_server.Route("/users/self",
                   [](const TestHttpServer::Request& request)
                   {
                       if (request.headers.value("authentication") == "access-2")
                           return answer(401, "");
                       return answer(403, errorBody("token-expired", 403));
                   });
    m_server.Route(
        "/security/get-access-token",
        answer(200, R"({"accessToken":"access-2","accessTokenExpiration":"2026-03-01T15:00:00Z"})"));
    const auto failure =
        failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/users/self"))));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->response()->status, 401);
    EXPECT_EQ(signOuts, 1);
    EXPECT_FALSE(storedTokenText());
}

// The texts of the network issue, of the generic issue (what every state
// without a text of its own shows) and of a code the server chose.
TEST_F(ApiClientTest, AFailureTellsWhetherTheServerWasReached)
{
    // No table: each text reads as its key.
    const TextLookup keys;
    // The two texts every case is measured against: the one for a server that was not reached, and
    // the one shared by states without a text of their own, such as notLoggedIn.
    const QString unreachable = userMessage(FormValidationState::networkIssue, keys);
    const QString generic = userMessage(FormValidationState::notLoggedIn, keys);
    const struct
    {
        const char* name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {"no answer", std::make_exception_ptr(HttpFailure(ApiRequest{}, std::nullopt, "refused")),
         unreachable},
        {"mapped no answer", std::make_exception_ptr(ErrorResponse{ErrorResponse::kNetworkIssue}),
         unreachable},
        {"a 401 as answered",
         std::make_exception_ptr(HttpFailure(ApiRequest{}, ApiResponse{401, "", {}, {}}, "status 401")),
         generic},
        {"refused", std::make_exception_ptr(ErrorResponse{QStringLiteral("not-logged-in")}), generic},
        {"a 401 without a code", std::make_exception_ptr(ErrorResponse{QStringLiteral("http-401")}), generic},
        {"an unknown code", std::make_exception_ptr(ErrorResponse{QStringLiteral("unauthorized")}), generic},
        {"a known code", std::make_exception_ptr(ErrorResponse{QStringLiteral("email-invalid")}),
         userMessage(FormValidationState::wrongEmail, keys)},
        {"another error", std::make_exception_ptr(std::runtime_error("unreadable answer")), generic},
    };
    // If both texts were equal, the loop could not tell the two kinds of failure apart.
    ASSERT_NE(unreachable, generic);
    for (const auto& c : cases)
    {
        EXPECT_EQ(ApiError::userMessage(c.error, keys), c.text) << c.name;
        // A failure counts as a network issue exactly when it shows the unreachable text, so the
        // two functions must agree in each case.
        EXPECT_EQ(ApiError::isNetworkIssue(c.error), c.text == unreachable) << c.name;
    }
}

TEST_F(ApiClientTest, ErrorCodesMapOntoFormStates)
{
    // Codes are compared exactly, including case, so Token-Expired has no state. Codes without a
    // state give an empty optional and not a default one.
    const struct
    {
        const char* code;
        std::optional<FormValidationState> state;
    } cases[] = {
        {"email-invalid", FormValidationState::wrongEmail},
        {"token-expired", FormValidationState::tokenExpired},
        {"network-issue", FormValidationState::networkIssue},
        {"user-is-not-a-student", FormValidationState::userIsNotAStudent},
        {"passwords-do-not-match", FormValidationState::passwordsDoNotMatch},
        {"no-access-to-homework", FormValidationState::noAccessToHomework},
        {"email-empty", FormValidationState::emailEmpty},
        {"unknown-code", std::nullopt},
        {"code-resent", std::nullopt},
        {"username-empty", std::nullopt},
        {"Token-Expired", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorResponse{QString::fromLatin1(c.code)}.state(), c.state) << c.code;
}

TEST_F(ApiClientTest, ErrorBodiesAreReadByTheirTypes)
{
    // The id may be missing but has to be text when present, the message has to be text and the
    // status a number. One wrong type rejects the whole body.
    EXPECT_EQ(ErrorResponse::fromBody(R"({"message":"same-email","status":400,"id":"x"})")->message,
              "same-email");
    EXPECT_EQ(ErrorResponse::fromBody(R"({"message":"same-email","status":400})")->message, "same-email");
    EXPECT_FALSE(ErrorResponse::fromBody(R"({"message":"same-email","status":"400"})"));
    EXPECT_FALSE(ErrorResponse::fromBody(R"({"message":7,"status":400})"));
    EXPECT_FALSE(ErrorResponse::fromBody(R"({"message":"a","status":400,"id":5})"));
    EXPECT_FALSE(ErrorResponse::fromBody("<html/>"));
}

TEST_F(ApiClientTest, NoResponseIsANetworkIssue)
{
    goOffline();
    const auto failure =
        failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/users/self"))));
    ASSERT_TRUE(failure);
    // Without an answer there is no response at all, and that absence is what becomes
    // network-issue.
    EXPECT_FALSE(failure->response());
    EXPECT_EQ(ApiError::fromFailure(*failure).message, "network-issue");
    EXPECT_EQ(ApiError::fromFailure(*failure).state(), FormValidationState::networkIssue);
}

TEST_F(ApiClientTest, AHungCallTimesOutWhileASlowSteadyBodyCompletes)
{
    // The limit applies to the time without progress, not to the whole call: the hung route never
    // sends anything, while the slow one keeps sending.
    m_timeoutMs = 1000;
    m_server.Route("/hung", hungAnswer());
    TestHttpServer::Response slow = answer(200, QByteArray(R"({"data":")") + QByteArray(200, 'x') + "\"}");
    slow.trickleMs = 150; // ten pieces over 1.5 s, never 1 s without progress
    m_server.Route("/slow", slow);

    const auto hung =
        failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/hung"))));
    ASSERT_TRUE(hung);
    EXPECT_FALSE(hung->response());
    EXPECT_EQ(ApiError::fromFailure(*hung).message, "network-issue");

    QElapsedTimer elapsed;
    elapsed.start();
    const ApiResponse response = await(api().authenticated().get(QStringLiteral("/slow")));
    // The call took longer in total than the timeout, so it was completed because data kept coming
    // and not because it was quick.
    EXPECT_GT(elapsed.elapsed(), 1000);
    ASSERT_TRUE(response.body.is_object());
    EXPECT_EQ(response.body["data"].get<std::string>().size(), 200u);
}

TEST_F(ApiClientTest, ABodyThatStallsAfterItsHeadersIsANetworkIssueNotASuccess)
{
    // Silence of 5 s against a limit of 300 ms, so the timeout comes well before the first piece
    // of the body.
    m_timeoutMs = 300;
    TestHttpServer::Response stalled = answer(200, QByteArray(R"({"data":"complete"})"));
    stalled.trickleMs = 5000; // the status line and headers at once, then silence
    m_server.Route("/stalled", stalled);

    const auto failure =
        failureAs<HttpFailure>(awaitFailure(api().authenticated().get(QStringLiteral("/stalled"))));
    ASSERT_TRUE(failure);
    // The 200 had already arrived with the headers, but an incomplete answer is not handed on as a
    // response.
    EXPECT_FALSE(failure->response());
    EXPECT_EQ(ApiError::fromFailure(*failure).message, "network-issue");
}

TEST_F(ApiClientTest, PathsOutsideTheBaseAreRefused)
{
    // A step up, a host without a scheme, a full address, a step up written as percent codes, and
    // a path without its leading slash.
    for (const char* path :
         {"/../admin", "//evil.example/x", "http://evil.example/x", "/a/%2e%2e/b", "relative"})
    {
        const auto error = awaitFailure(api().authenticated().get(QString::fromLatin1(path)));
        EXPECT_TRUE(failureAs<std::invalid_argument>(error)) << path;
    }
    // The refusal happens before anything is sent, not by an answer of the server.
    EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(ApiClientTest, TheLogHoldsNoHeaderBodyTokenOrCode)
{
    LogCapture log("kadenzo.api", true);
    // The expired token makes the call go through refusal, renewal and replay, so the log covers
    // the old, the new and the refresh token.
    storeTokens(QStringLiteral("secret-access"), -60);
    routeRenewal(m_server);
    m_server.Route("/security/login?code=998877", answer(400, errorBody("password-invalid", 400)));
    await(api().authenticated().get(QStringLiteral("/users/self")));
    awaitFailure(api().plain().post(QStringLiteral("/security/login?code=998877"),
                                    Json{{"email", "a@example.org"}, {"password", "hunter22"}}));
    const QString all = log.lines().join(QLatin1Char('\n'));
    // Shows that the log did record the calls; with an empty log the checks below would prove
    // nothing.
    EXPECT_TRUE(all.contains(QStringLiteral("/users/self")));
    // Besides tokens and credentials the list holds the login code from the query, the build
    // number, the error code of the answer and the time zone sent with the renewal.
    for (const char* secret : {"secret-access", "access-2", "refresh-1", "hunter22", "998877",
                               "a@example.org", "381", "password-invalid", "Europe/Vienna"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
}

TEST_F(ApiClientTest, TheLogShowsRoutesWithoutIdsOrSearchTextsUnlessAsked)
{
    // Fixed words of a known route are kept and its variable parts become {}, with the query left
    // out. Of an unknown route only the first part is shown, since nothing tells which of the
    // others are data.
    const struct
    {
        const char* path;
        const char* logged;
    } cases[] = {
        {"/users/self/search/ringo%20starr/0", "GET /users/self/search/{}/{}"},
        {"/users/4711/followers/2", "GET /users/{}/followers/{}"},
        {"/users/self/profile", "GET /users/self/profile"},
        {"/tracking/week?start=1&end=2&timezone=Europe%2FVienna", "GET /tracking/{}"},
        {"/unknown/4711/x", "GET /unknown/…"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        m_server.Route(c.path, answer(200, "{}"));
        LogCapture log("kadenzo.api", true);
        await(api().plain().get(QString::fromLatin1(c.path)));
        const QString all = log.lines().join(QLatin1Char('\n'));
        // fromUtf8 is needed for the ellipsis, which is not a Latin-1 character.
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.logged))) << all.toStdString();
        for (const char* data : {"ringo", "4711", "week", "Vienna", "start"})
            EXPECT_FALSE(all.contains(QLatin1String(data))) << data;
    }

    // The switch takes effect on the client already in use, so it is read after the client was
    // built. The route from the loop above still answers this call.
    qputenv("KADENZO_API_LOG_PATHS", "1");
    LogCapture log("kadenzo.api", true);
    await(api().plain().get(QStringLiteral("/users/4711/followers/2")));
    qunsetenv("KADENZO_API_LOG_PATHS");
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("GET /users/4711/followers/2")));
}

// Arrays and objects nested deeper than the limit are not decoded (nor
// copied, which recurses), as if the answer were malformed.
TEST_F(ApiClientTest, AnAnswerNestedTooDeeplyIsNotDecoded)
{
    // Wraps the inner text in as many arrays as asked: a depth of 3 gives [[[]]].
    const auto nested = [](int depth, const QByteArray& inner = QByteArray())
    { return QByteArray(depth, '[') + inner + QByteArray(depth, ']'); };
    // The objects case has 128 wrappers around one more object, 129 levels in all. The last case
    // has only two real levels; its 200 brackets stand in a string after an escaped quote, so they
    // would be counted if that quote were taken for the string's end.
    const struct
    {
        const char* name;
        QByteArray body;
        bool decoded;
    } cases[] = {
        {"at the limit", nested(ApiResponse::kMaxAnswerDepth), true},
        {"one beyond", nested(ApiResponse::kMaxAnswerDepth + 1), false},
        {"objects beyond", QByteArray("{\"a\":").repeated(128) + "{}" + QByteArray(128, '}'), false},
        {"100,000 deep", nested(100000), false},
        {"brackets in a string", nested(2, "\"[[[[\\\"]]]" + QByteArray(200, '[') + "\""), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_server.Route("/electronic-drum-kits", answer(200, c.body));
        const ApiResponse response = await(api().plain().get(QStringLiteral("/electronic-drum-kits")));
        EXPECT_EQ(response.body.is_array(), c.decoded);
        EXPECT_EQ(response.body.is_null(), !c.decoded);
        // Only the decoding is left out; the text of the answer is still there in full.
        EXPECT_EQ(response.rawBody.size(), c.body.size());
    }
}

// A call that takes at most so many entries has an array of more of them
// not decoded, as if the answer were malformed; what is inside the entries
// (commas, brackets, strings) does not count.
TEST_F(ApiClientTest, AnArrayOfMoreEntriesThanTheCallTakesIsNotDecoded)
{
    // With a limit of 3, the outermost entries alone count. The case with commas in strings has
    // exactly three: two strings and one array. The limit is for arrays, so an object with four
    // keys is decoded.
    const struct
    {
        const char* name;
        QByteArray body;
        bool decoded;
    } cases[] = {
        {"empty", "[]", true},
        {"at the limit", "[1, {\"a\": [1, 2, 3]}, \"x\"]", true},
        {"one beyond", "[1,2,3,4]", false},
        {"spaced out", " [ 1 ,\n 2 ,\t 3 , 4 ] ", false},
        {"commas and brackets in strings", "[\"a,b,c,d\", \"],[\\\",\", [\",,,,\"]]", true},
        {"100,000 entries", "[" + QByteArray("0,").repeated(99999) + "0]", false},
        {"an object of more keys", "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_server.Route("/users/self/followers/0", answer(200, c.body));
        ApiRequest request;
        request.path = QStringLiteral("/users/self/followers/0");
        // The limit belongs to the single request, which is why it is built by hand here instead
        // of through get().
        request.maxEntries = 3;
        const ApiResponse response = await(api().plain().request(std::move(request)));
        // Too many entries do not fail the call; it succeeds with a null body and the raw text
        // kept.
        EXPECT_EQ(response.body.is_null(), !c.decoded);
        EXPECT_EQ(response.rawBody.size(), c.body.size());
    }
}

// Every call's answer has a size limit (the firmware image its own): an
// answer over it is cut off as soon as its length is known, never held whole.
TEST_F(ApiClientTest, AnAnswerOverItsSizeLimitFailsWithoutBeingHeld)
{
    const qint64 limit = ApiRequest::kDefaultMaxBodyBytes;
    // Twice the limit, sent in two parts, so the declared length alone already tells that the
    // answer is too large.
    TestHttpServer::Response slow = answer(200, QByteArray(2 * limit, 'x'));
    slow.trickleMs = 60000; // the headers at once, the body far beyond the wait
    slow.trickleParts = 2;
    const struct
    {
        const char* name;
        TestHttpServer::Response response;
        bool fails;
    } cases[] = {
        {"at the limit", answer(200, QByteArray(limit, 'x')), false},
        {"one byte over", answer(200, QByteArray(limit + 1, 'x')), true},
        {"declared over, sent slowly", slow, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_server.Route("/courses", c.response);
        QFuture<ApiResponse> call = api().plain().get(QStringLiteral("/courses"));
        if (!c.fails)
        {
            // The limit itself is still allowed. The body is no JSON, which does not make the call
            // fail either.
            EXPECT_EQ(await(call).rawBody.size(), limit);
            continue;
        }
        // For the slow answer the failure has to come from the declared length, because the first
        // part of the body is a minute away.
        const auto failure = failureAs<HttpFailure>(awaitFailure(call));
        ASSERT_TRUE(failure);
        // Status 200 or not, a cut-off answer is reported without a response, with the limit named
        // in the text.
        EXPECT_FALSE(failure->response());
        EXPECT_STREQ(failure->what(), "answer over its size limit of 16777216 bytes");
    }
}

TEST(TokensTest, ReaderTakesAnyIsoTimeAndWriterUsesMillisecondsWithZ)
{
    // An offset is turned into UTC: 12:00 at +02:00 is 10:00, and 12:00:00.5 at -0130 is
    // 13:30:00.500. Digits after the milliseconds are cut off, and a time without a zone is local
    // time.
    const struct
    {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2026-03-01T12:00:00Z", QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)},
        {"2026-03-01T12:00:00.123+02:00", QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 123), Qt::UTC)},
        {"2026-03-01T12:00:00.1234567Z", QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0, 123), Qt::UTC)},
        {"2026-03-01T12:00:00", QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::LocalTime)},
        {"2026-03-01 12:00:00.5-0130", QDateTime(QDate(2026, 3, 1), QTime(13, 30, 0, 500), Qt::UTC)},
    };
    for (const auto& c : cases)
    {
        const auto parsed = parseIsoDateTime(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
        // QDateTime compares moments, so on a machine set to UTC a local time would equal the UTC
        // one. The kind of time is therefore checked on its own.
        EXPECT_EQ(parsed->timeSpec(), c.expected.timeSpec()) << c.text;
    }
    // Month 13 and hour 25 have the right form but are out of range, and are refused instead of
    // carried over.
    for (const char* bad : {"", "tomorrow", "2026-13-01T00:00:00Z", "2026-03-01T25:00:00Z"})
        EXPECT_FALSE(parseIsoDateTime(QString::fromLatin1(bad))) << bad;

    // Unknown keys such as user are dropped when writing. The local time stays without a zone
    // mark, while the one at +02:00 is written in UTC with Z, 12:00 becoming 10:00.
    const auto tokens = Tokens::fromJsonText(QStringLiteral(
        R"({"refreshToken":"r","refreshTokenExpiration":"2026-03-01T12:00:00.1234567","accessToken":"a",)"
        R"("accessTokenExpiration":"2026-03-01T12:00:00+02:00","user":{"id":1}})"));
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens->toJsonText(),
              QStringLiteral(R"({"refreshToken":"r","refreshTokenExpiration":"2026-03-01T12:00:00.123",)"
                             R"("accessToken":"a","accessTokenExpiration":"2026-03-01T10:00:00.000Z"})"));
    // Both expirations are required; a text without them gives no tokens instead of partly filled
    // ones.
    EXPECT_FALSE(Tokens::fromJsonText(QStringLiteral(R"({"refreshToken":"r","accessToken":"a"})")));
    // The refresh token is a number here and is not converted to text.
    EXPECT_FALSE(Tokens::fromJsonText(QStringLiteral(
        R"({"refreshToken":1,"refreshTokenExpiration":"2026-03-01","accessToken":"a","accessTokenExpiration":"2026-03-01"})")));
}

} // namespace
} // namespace kadenzo::test
