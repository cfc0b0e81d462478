// The account calls: the endpoint table, the sign-in and its data reload,
// registration, the code flows and their resets, and what the log keeps.
#include "security/security_fixture.h"

#include "models/responses/error_response.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/api/reading_failure.h"

#include <gtest/gtest.h>

#include <variant>

namespace kadenzo::test
{
namespace
{

using Result = std::optional<QString>;

class SecurityApiTest : public SecurityFixture
{
protected:
    // A guest's state that a reset would wipe.
    void makeGuestState()
    {
        // The values differ from what a fresh start holds, so a reset becomes visible. Both kinds
        // of state are touched: the preferences, and a row of the database that a re-seed would
        // rename.
        m_preferences.setString(QStringLiteral("language"), QStringLiteral("de"));
        m_preferences.setBool(QStringLiteral("tried_onboarding"), true);
        m_preferences.setInt(QStringLiteral("selectedDrumKit"), 5);
        execute("UPDATE drum_kits SET name = 'Mine' WHERE id = 1");
    }
    bool guestStateKept()
    {
        // True when all three values survived. A false result proves that at least one was reset,
        // not that all were.
        return m_preferences.getString(QStringLiteral("language")) == QStringLiteral("de") &&
               m_preferences.getInt(QStringLiteral("selectedDrumKit")) == 5 && kitName() == "Mine";
    }
    // The name of the first kit, which a re-seed restores to "Standard".
    std::string kitName()
    {
        // Takes the first row's first column; a cell is a pair with the value second. An empty
        // table makes at throw, and a name that is not text makes std::get throw, so either fails
        // the test instead of passing as an empty name.
        return std::get<std::string>(query("SELECT name FROM drum_kits WHERE id = 1").at(0).at(0).second);
    }
    std::optional<ErrorResponse> errorOf(std::exception_ptr error) { return failureAs<ErrorResponse>(error); }
    bool freePlayOpen()
    {
        const auto& sessions = m_notesModel.trackingHandler()->sessions();
        // Exactly one session may be open, so a second one left running fails as well. The size is
        // tested first, which keeps the index valid.
        return sessions.size() == 1 && sessions[0]->kind == ActivityTracking::Kind::freePlay;
    }
    int eventCount(const QString& name) const { return int(m_events.count(name)); }
};

struct EndpointCase
{
    const char* name;
    // The service and the models are handed in when the case runs, not when the table is built, so
    // one table can hold calls with quite different signatures.
    std::function<QFuture<Result>(SecurityApiService&, const AccountModels&)> call;
    QByteArray path;
    bool authenticated;
    QByteArray body;
    // Holds the vid for calls that return one and is empty for those that return nothing, or for a
    // registration that starts no code flow.
    Result result;
};

// Brings the calls' different futures to one type so that a single loop can compare them. A call
// without a value needs its own branch, because a lambda cannot take a void parameter; it becomes
// an empty result. A failed future passes its exception on through then, so await still sees it.
// The registration already returns the common type and is not wrapped.
template <typename T> QFuture<Result> asResult(QFuture<T> future)
{
    if constexpr (std::is_void_v<T>)
    {
        return future.then([] { return Result(); });
    }
    else
    {
        return future.then([](const T& value) { return Result(value); });
    }
}

TEST_F(SecurityApiTest, EveryCallGoesToItsPathOnItsClientWithItsBody)
{
    const QString vid = QStringLiteral("vid-7");
    const VerifyCodeRequest code{vid, QStringLiteral("123456"), QStringLiteral("Europe/Vienna")};
    // The request has no platform field; the call adds it. Bodies are compared as bytes, so the
    // order of the keys counts as well as their values.
    const QByteArray codeBody =
        R"({"vid":"vid-7","code":"123456","timeZone":"Europe/Vienna","platform":"windows"})";
    const std::vector<EndpointCase> cases = {
        {"register",
         [](SecurityApiService& s, const AccountModels& m) {
             // Spaces around all three values are removed before sending, from the password too,
             // but the one inside it stays: " pw 1" with a tab at the end goes out as "pw 1".
             return s.registerUser(m, RegisterRequest{" ann@example.org ", " pw 1\t", "  Ann "});
         },
         "/security/register", false, R"({"email":"ann@example.org","password":"pw 1","name":"Ann"})",
         std::nullopt},
        {"sign out", [](SecurityApiService& s, const AccountModels& m) { return asResult(s.logoutUser(m)); },
         "/security/signout", true, "", std::nullopt},
        {"verify e-mail step 1",
         [](SecurityApiService& s, const AccountModels&)
         {
             // The same call serves this case and the next; the type alone chooses between the two
             // paths, while body and result stay the same.
             return asResult(
                 s.verifyEmailAccount({QStringLiteral("ann@example.org")}, VerifyAccountType::verifyEmail));
         },
         "/security/verify-email-step1", false, R"({"email":"ann@example.org"})", vid},
        {"reset step 1",
         [](SecurityApiService& s, const AccountModels&)
         {
             return asResult(s.verifyEmailAccount({QStringLiteral("ann@example.org")},
                                                  VerifyAccountType::forgotPassword));
         },
         "/security/reset-password-step1", false, R"({"email":"ann@example.org"})", vid},
        {"change e-mail step 1",
         [](SecurityApiService& s, const AccountModels&)
         { return asResult(s.verifyChangeEmail({QStringLiteral("new@example.org")})); },
         "/security/change-email-step1", true, R"({"newEmail":"new@example.org"})", vid},
        {"change password step 1",
         [](SecurityApiService& s, const AccountModels&) {
             return asResult(s.verifyChangePassword({QStringLiteral("old"), QStringLiteral("new")}));
         },
         "/security/change-password-step1", true, R"({"oldPassword":"old","newPassword":"new"})", vid},
        {"delete step 1",
         [](SecurityApiService& s, const AccountModels& m) { return asResult(s.deleteAccount(m)); },
         "/security/delete-account-step1", true, "", vid},
        {"resend",
         [vid](SecurityApiService& s, const AccountModels&) { return asResult(s.resendCode({vid})); },
         "/security/resend-verification", false, R"({"vid":"vid-7"})", std::nullopt},
        {"new password",
         [vid](SecurityApiService& s, const AccountModels&) {
             return asResult(s.forgotPassword({vid, QStringLiteral("secret 2")}));
         },
         "/security/reset-password-step2", false, R"({"vid":"vid-7","password":"secret 2"})", std::nullopt},
        {"reset step 2",
         [code](SecurityApiService& s, const AccountModels& m)
         { return asResult(s.verifyCode(m, code, VerifyAccountType::forgotPassword)); },
         "/security/reset-password-step3", false, codeBody, std::nullopt},
        {"change e-mail step 2",
         [code](SecurityApiService& s, const AccountModels& m)
         { return asResult(s.verifyCode(m, code, VerifyAccountType::changeEmail)); },
         "/security/change-email-step2", false, codeBody, std::nullopt},
        {"change password step 2",
         [code](SecurityApiService& s, const AccountModels& m)
         { return asResult(s.verifyCode(m, code, VerifyAccountType::changePassword)); },
         "/security/change-password-step2", false, codeBody, std::nullopt},
        {"delete step 2",
         [vid](SecurityApiService& s, const AccountModels& m)
         {
             // A deletion is confirmed through verifyCode like the other flows, but with its own
             // request type, which adds the reason and the explanation after the shared fields.
             return asResult(s.verifyCode(
                 m,
                 DeleteAccountRequest{vid, QStringLiteral("123456"), QStringLiteral("Europe/Vienna"),
                                      QStringLiteral("other"), QStringLiteral("Too loud")},
                 VerifyAccountType::deleteAccount));
         },
         "/security/delete-account-step2", false,
         R"({"vid":"vid-7","code":"123456","timeZone":"Europe/Vienna","platform":"windows","reason":"other","explanation":"Too loud"})",
         std::nullopt},
    };
    m_server.Route("/security/register", answer(200, R"({"email":"ann@example.org","verified":true})"));
    for (const EndpointCase& c : cases)
    {
        // The registration keeps its own answer from above, since it has to report verified. The
        // other paths all answer with a vid, which the calls that return nothing ignore.
        if (c.path != "/security/register")
        {
            m_server.Route(c.path, answer(200, R"({"vid":"vid-7"})"));
        }
    }
    for (const EndpointCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stored again for each case, because calls such as the first deletion step remove the
        // tokens. It also gives the plain calls their meaning: they must leave the header out
        // although a token is there.
        storeTokens(QStringLiteral("access-1"), 3600);
        EXPECT_EQ(await(c.call(security(), models())), c.result);
        const auto requests = m_server.RequestsFor(c.path);
        // Requests are looked up by path, so each path may appear in the table once; a repeated
        // one would find two requests here. The assertion also guards the index below.
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].headers.contains("authentication"), c.authenticated);
        EXPECT_EQ(requests[0].body, c.body);
    }
    // A registration the server reports verified starts no code flow.
    EXPECT_TRUE(m_server.RequestsFor("/security/verify-email-step1").size() == 1);
}

// A deletion without an explanation sends null for it, not an empty text.
TEST_F(SecurityApiTest, ADeletionWithoutExplanationSendsNull)
{
    m_server.Route("/security/delete-account-step2", answer(200, "{}"));
    await(security().verifyCode(models(),
                                DeleteAccountRequest{QStringLiteral("vid-7"), QStringLiteral("123456"),
                                                     QStringLiteral("Europe/Vienna"),
                                                     QStringLiteral("marketing"), std::nullopt},
                                VerifyAccountType::deleteAccount));
    const auto requests = m_server.RequestsFor("/security/delete-account-step2");
    ASSERT_EQ(requests.size(), 1);
    // The explanation's key stays in the body with the value null. The two literals join into one
    // text, so the comparison covers the whole body, byte for byte.
    EXPECT_EQ(requests[0].body,
              R"({"vid":"vid-7","code":"123456","timeZone":"Europe/Vienna","platform":"windows",)"
              R"("reason":"marketing","explanation":null})");
}

TEST_F(SecurityApiTest, SignInStoresTheWholeAnswerReseedsLoadsTheKitAndOpensFreePlay)
{
    serveUserData(5); // the Jazz kit
    // The additional userId is not needed to sign in; it is there to show further down that the
    // answer is stored as a whole and not reduced to its tokens.
    m_server.Route("/security/signin",
                   answer(200, QByteArray::fromStdString(tokenAnswer({{"userId", "u-1"}}).dump())));
    // Renamed so that the re-seed can be seen: the name has to be "Standard" again after the
    // sign-in.
    execute("UPDATE drum_kits SET name = 'Old' WHERE id = 1");

    await(security().loginUser(models(), LoginRequest{QStringLiteral("ann@example.org"), QStringLiteral("pw"),
                                                      QStringLiteral("Europe/Vienna")}));

    EXPECT_EQ(
        bodies("/security/signin").value(0),
        R"({"email":"ann@example.org","password":"pw","timeZone":"Europe/Vienna","platform":"windows"})");
    EXPECT_FALSE(authenticated("/security/signin"));
    const auto stored = storedTokenText();
    ASSERT_TRUE(stored);
    // Both sides are compared as JSON values, so spacing and key order in the stored text do not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(stored->toStdString()), tokenAnswer({{"userId", "u-1"}}));

    EXPECT_EQ(kitName(), "Standard");
    EXPECT_EQ(count("users"), 1);
    // Each of the three reads goes out once and carries the header, so the token must have been
    // stored before the reload began.
    for (const QByteArray& path :
         {QByteArray("/users/self"), QByteArray("/courses"), QByteArray("/tooltips")})
    {
        EXPECT_EQ(m_server.RequestsFor(path).size(), 1) << path.constData();
        EXPECT_TRUE(authenticated(path)) << path.constData();
    }
    ASSERT_EQ(m_loadedInstruments.size(), 1);
    // The sample list of the kit the server named.
    const auto samples = nlohmann::json::parse(m_loadedInstruments[0].toStdString());
    // An empty list would pass the loop below without checking anything.
    ASSERT_FALSE(samples.empty());
    for (const auto& sample : samples)
    {
        // rfind with position 0 can match at the start alone, so this asks whether the name begins
        // with "Jazz_" without searching the rest.
        EXPECT_EQ(sample["sound_file"].get<std::string>().rfind("Jazz_", 0), 0u) << sample.dump();
    }
    ASSERT_EQ(m_nativeLayouts.size(), 1);
    EXPECT_EQ(m_position.layouts, m_nativeLayouts);
    // The recorded value is how many native layouts existed when the positions were set. Zero
    // means that the positions were in place before the native side got its layout; the other
    // order would record 1.
    EXPECT_EQ(m_position.nativeLayoutsBefore, QList<qsizetype>{0}); // positions first
    EXPECT_EQ(eventCount(QStringLiteral("logged_in")), 1);
    EXPECT_TRUE(freePlayOpen());
}

// A token that could not go out as a header line fails the sign-in as an
// unreadable answer does: nothing is stored and no call carries it.
TEST_F(SecurityApiTest, ASignInAnswerWithATokenUnfitForAHeaderFails)
{
    serveUserData(5);
    // The length 3 is needed for the token with a zero byte: without it the string would end at
    // that byte and leave "r", which is a usable token. In the last one the escape ends at 7f
    // because s is not a hex digit.
    const std::pair<const char*, std::string> cases[] = {{"accessToken", "a\r\nX-Injected: 1"},
                                                         {"accessToken", "a\nb"},
                                                         {"accessToken", "a\tb"},
                                                         {"accessToken", ""},
                                                         {"refreshToken", std::string("r\0s", 3)},
                                                         {"refreshToken", "r\x7fs"}};
    for (const auto& [key, token] : cases)
    {
        SCOPED_TRACE(std::string(key) + " " + token);
        // dump writes the line breaks, the tab and the zero byte as JSON escapes, so the answer
        // itself can be parsed and it is the token's value that is refused.
        m_server.Route("/security/signin",
                       answer(200, QByteArray::fromStdString(tokenAnswer({{key, token}}).dump())));
        const std::exception_ptr failure = awaitFailure(security().loginUser(
            models(), LoginRequest{QStringLiteral("ann@example.org"), QStringLiteral("pw"),
                                   QStringLiteral("Europe/Vienna")}));
        EXPECT_TRUE(failureAs<ReadingFailure>(failure));
        EXPECT_FALSE(storedTokenText());
        // Requests add up over the loop, so this also covers the cases before the current one.
        EXPECT_TRUE(m_server.RequestsFor("/users/self").isEmpty());
    }
}

TEST_F(SecurityApiTest, AFailedReloadKeepsTheTokensAndTheTablesAsTheyWereAndResetsNothing)
{
    for (const char* failing : {"/users/self", "/courses", "/tooltips"})
    {
        SCOPED_TRACE(failing);
        // Puts all three answers back to good ones before one is replaced, so each round has a
        // single failing read. In the other order the failing answer would be overwritten.
        serveUserData();
        m_server.Route(failing, answer(500, errorBody("server-error", 500)));
        m_server.Route("/security/signin", answer(200, QByteArray::fromStdString(tokenAnswer().dump())));
        makeGuestState();

        const auto error = errorOf(awaitFailure(security().loginUser(models(), LoginRequest{})));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, "server-error");
        // The tokens are stored before the reload and stay when it fails. The tables are
        // different: they change after all the reads have succeeded, so even a failure of one read
        // leaves no user row and keeps the kit's name.
        EXPECT_TRUE(signInStored());
        EXPECT_EQ(count("users"), 0);
        EXPECT_EQ(kitName(), "Mine");
        EXPECT_EQ(m_preferences.getString(QStringLiteral("language")), QStringLiteral("de"));
        EXPECT_EQ(m_followModel.clears, 0);
        EXPECT_EQ(eventCount(QStringLiteral("logged_in")), 0);
    }
}

TEST_F(SecurityApiTest, Registration)
{
    // Not verified, so the registration goes on to request a code, and its result is the vid from
    // that second answer.
    m_server.Route("/security/register", answer(200, R"({"email":"ann@example.org","verified":false})"));
    m_server.Route("/security/verify-email-step1", answer(200, R"({"vid":"vid-1"})"));
    EXPECT_EQ(await(security().registerUser(models(),
                                            RegisterRequest{QStringLiteral("ann@example.org "),
                                                            QStringLiteral("pw"), QStringLiteral(" Ann")})),
              QStringLiteral("vid-1"));
    // The trailing space of the address is gone in the second request too, and the rows below hold
    // the trimmed name and address.
    EXPECT_EQ(bodies("/security/verify-email-step1").value(0), R"({"email":"ann@example.org"})");
    const auto rows = query("SELECT name, email, verified, time_created FROM users");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0).second, SqlValue(std::string("Ann")));
    EXPECT_EQ(rows[0].at(1).second, SqlValue(std::string("ann@example.org")));
    EXPECT_EQ(rows[0].at(2).second, SqlValue(std::int64_t(0)));
    // The time is kept as text without a zone: neither a Z nor an offset with a plus sign may
    // follow it.
    const std::string created = std::get<std::string>(rows[0].at(3).second);
    EXPECT_EQ(created.find('Z'), std::string::npos) << created;
    EXPECT_EQ(created.find('+'), std::string::npos) << created;

    // A failed step 1 fails the registration and keeps the row.
    execute("DELETE FROM users");
    m_server.Route("/security/verify-email-step1", answer(429, errorBody("too-many-requests", 429)));
    const auto stepOne = errorOf(awaitFailure(security().registerUser(models(), RegisterRequest{})));
    ASSERT_TRUE(stepOne);
    EXPECT_EQ(stepOne->message, "too-many-requests");
    EXPECT_EQ(count("users"), 1);

    // A failed registration changes nothing.
    execute("DELETE FROM users");
    m_server.Route("/security/register", answer(409, errorBody("email-taken", 409)));
    const auto refused = errorOf(awaitFailure(security().registerUser(models(), RegisterRequest{})));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "email-taken");
    EXPECT_EQ(count("users"), 0);
}

TEST_F(SecurityApiTest, AWrongPasswordOrCodeLeavesAGuestAsTheyWere)
{
    // No tokens are stored here, and that makes the difference: a refused call resets a signed-in
    // user, as the next test shows, but leaves a guest's settings and tables alone.
    makeGuestState();
    m_server.Route("/security/signin", answer(403, errorBody("invalid-credentials", 403)));
    const auto error = errorOf(awaitFailure(security().loginUser(models(), LoginRequest{})));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "invalid-credentials");
    EXPECT_TRUE(guestStateKept());
    EXPECT_EQ(m_followModel.clears, 0);

    // A new user's mistyped e-mail code keeps the unverified row.
    execute("INSERT INTO users (name, email, verified) VALUES ('Ann', 'ann@example.org', 0)");
    m_server.Route("/security/verify-email-step2", answer(400, errorBody("invalid-code", 400)));
    EXPECT_TRUE(errorOf(awaitFailure(security().verifyCode(
        models(), VerifyCodeRequest{QStringLiteral("vid-1"), QStringLiteral("000000"), QString()},
        VerifyAccountType::verifyEmail))));
    // The row is still needed: it holds the unverified account that the next attempt at the code
    // belongs to.
    EXPECT_EQ(count("users"), 1);
    EXPECT_TRUE(guestStateKept());
    EXPECT_FALSE(signInStored());
}

TEST_F(SecurityApiTest, ASignedInUsersWrongCodeResetsAndTheNextTryGoesOnThePlainClient)
{
    // With a sign-in stored, the same kind of refusal as a guest's mistyped code now leads to a
    // reset: the tokens go, the follow model is cleared once and the guest values do not survive.
    storeTokens(QStringLiteral("access-1"), 3600);
    makeGuestState();
    m_server.Route("/security/change-password-step2", answer(400, errorBody("invalid-code", 400)));
    const VerifyCodeRequest code{QStringLiteral("vid-9"), QStringLiteral("111111"), QStringLiteral("UTC")};
    EXPECT_TRUE(
        errorOf(awaitFailure(security().verifyCode(models(), code, VerifyAccountType::changePassword))));
    EXPECT_FALSE(signInStored());
    EXPECT_EQ(m_followModel.clears, 1);
    EXPECT_FALSE(guestStateKept());

    m_server.Route("/security/change-password-step2", answer(200, "{}"));
    await(security().verifyCode(models(), code, VerifyAccountType::changePassword));
    // The list holds the refused call and the repeated one, in that order. The reset in between
    // changes nothing in the body, so the same vid and code can be sent again without a sign-in.
    const auto requests = m_server.RequestsFor("/security/change-password-step2");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_FALSE(requests[1].headers.contains("authentication"));
}

TEST_F(SecurityApiTest, DeletionSignsOutAtStepOneAndAFailedSignOutClearsNothing)
{
    storeTokens(QStringLiteral("access-1"), 3600);
    m_server.Route("/security/signout", answer(500, errorBody("server-error", 500)));
    EXPECT_TRUE(errorOf(awaitFailure(security().logoutUser(models()))));
    // The local sign-out waits for the server's: a refusal leaves the tokens in place and clears
    // nothing, so the user stays signed in and can try again.
    EXPECT_TRUE(signInStored());
    EXPECT_EQ(m_followModel.clears, 0);

    m_server.Route("/security/delete-account-step1", answer(200, R"({"vid":"vid-3"})"));
    EXPECT_EQ(await(security().deleteAccount(models())), QStringLiteral("vid-3"));
    // Deletion signs out as soon as the first step is accepted, before the code has been entered.
    // The count of 1 belongs to this call, since it was still 0 after the failed sign-out.
    EXPECT_FALSE(signInStored());
    EXPECT_EQ(m_followModel.clears, 1);
}

TEST_F(SecurityApiTest, AConfirmedEmailSignsInWithoutTheSignInReport)
{
    serveUserData();
    m_server.Route("/security/verify-email-step2",
                   answer(200, QByteArray::fromStdString(tokenAnswer().dump())));
    await(security().verifyCode(models(),
                                VerifyCodeRequest{QStringLiteral("vid-1"), QStringLiteral("1"), QString()},
                                VerifyAccountType::verifyEmail));
    // The answer to the code holds tokens, so confirming the address stores them and runs the same
    // reload as a sign-in, down to the open free play session. Just the logged_in event is left
    // out.
    EXPECT_TRUE(signInStored());
    EXPECT_EQ(count("users"), 1);
    EXPECT_EQ(eventCount(QStringLiteral("logged_in")), 0);
    EXPECT_TRUE(freePlayOpen());
}

TEST_F(SecurityApiTest, ALanguageChangeReloadsWithoutTheSignInReport)
{
    storeTokens(QStringLiteral("access-1"), 3600);
    serveUserData();
    // Called directly with the tokens already stored; with false as the second argument the reload
    // runs in full but no logged_in event is recorded.
    await(security().fetchUserData(models(), false));
    EXPECT_EQ(m_server.RequestsFor("/users/self").size(), 1);
    EXPECT_EQ(eventCount(QStringLiteral("logged_in")), 0);
    EXPECT_TRUE(freePlayOpen());

    // Signed out: fresh tables and the two course calls.
    execute("UPDATE drum_kits SET name = 'Old' WHERE id = 1");
    await(security().fetchAllDataSignedOut(&m_courses));
    EXPECT_EQ(kitName(), "Standard");
    // The counts include the signed-in reload above: one request from there and one from the
    // signed-out call.
    EXPECT_EQ(m_server.RequestsFor("/courses").size(), 2);
    EXPECT_EQ(m_server.RequestsFor("/tooltips").size(), 2);
    // A failed read replaces nothing.
    execute("UPDATE drum_kits SET name = 'Old' WHERE id = 1");
    m_server.Route("/tooltips", answer(500, errorBody("server-error", 500)));
    EXPECT_TRUE(errorOf(awaitFailure(security().fetchAllDataSignedOut(&m_courses))));
    // The courses were still answered and just the tooltips failed, so the name shows that the
    // tables are replaced after both reads and not one by one.
    EXPECT_EQ(kitName(), "Old");
}

TEST_F(SecurityApiTest, TheLogHoldsNoPasswordCodeTokenOrBody)
{
    serveUserData();
    m_server.Route("/security/signin", answer(200, QByteArray::fromStdString(tokenAnswer().dump())));
    m_server.Route("/security/register", answer(200, R"({"email":"ann@example.org","verified":false})"));
    m_server.Route("/security/verify-email-step1", answer(200, R"({"vid":"vid-secret-5"})"));
    // Two calls are refused and two succeed, so the log covers both outcomes. The secret values
    // share recognisable beginnings, which lets one search text match several, such as
    // password-secret for both passwords.
    m_server.Route("/security/reset-password-step2", answer(400, errorBody("invalid-vid", 400)));
    m_server.Route("/security/change-email-step2", answer(400, errorBody("invalid-code", 400)));

    await(security().registerUser(models(), RegisterRequest{QStringLiteral("ann@example.org"),
                                                            QStringLiteral("password-secret-1"),
                                                            QStringLiteral("Ann")}));
    await(security().loginUser(models(),
                               LoginRequest{QStringLiteral("ann@example.org"),
                                            QStringLiteral("password-secret-1"), QStringLiteral("UTC")}));
    awaitFailure(
        security().forgotPassword({QStringLiteral("vid-secret-5"), QStringLiteral("password-secret-2")}));
    awaitFailure(security().verifyCode(
        models(),
        VerifyCodeRequest{QStringLiteral("vid-secret-5"), QStringLiteral("code-secret-9"), QString()},
        VerifyAccountType::changeEmail));

    const QString log = logLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("/security/signin"))); // the log was captured
    // The brace stands for bodies in general: requests and answers here are JSON objects, so a
    // logged one would bring a brace with it even if it held none of the other texts.
    for (const char* secret : {"password-secret", "code-secret", "vid-secret", "access-secret",
                               "refresh-secret", "ann@example.org", "{"})
    {
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
    }
}

} // namespace
} // namespace kadenzo::test
