// Profiles of one desktop user share the system keychain: each start keeps
// its sign-in there under its own profile's name. A profile never sends or
// removes tokens another profile stored, and a profile that was signed in
// before profiles had names keeps its sign-in.
#include "shell_fixture.h"

#include "models/provider/model_registry.h"
#include "models/state/user_model.h"
#include "services/api/api_client.h"
#include "services/api/backend_services.h"
#include "services/async_helpers.h"
#include "services/database/database_handler.h"
#include "services/database/sql_connection.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/profile_credential_store.h"
#include "widgets/canvas/scaled_canvas.h"

#include "test_http_server.h"

#include <QDir>
#include <QFile>

namespace kadenzo::test
{
namespace
{

const QString kOtherTokens =
    QStringLiteral(R"({"refreshToken":"refresh-other","refreshTokenExpiration":"2099-01-01T00:00:00.000Z",)"
                   R"("accessToken":"access-other","accessTokenExpiration":"2099-01-01T00:00:00.000Z"})");

class ProfileTokensTest : public ShellFixture
{
protected:
    ProfileTokensTest()
    {
        m_previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        server.Route("/courses", TestHttpServer::Json("[]"));
        server.Route("/tooltips", TestHttpServer::Json("[]"));
        server.Route("/users/self",
                     TestHttpServer::Json(R"({"username":"ann","name":"Ann","email":"ann@example.org",)"
                                          R"("verified":true,"hasPrivateProfile":false,)"
                                          R"("timeCreated":"2025-05-04T10:20:30.000Z"})"));
        server.Route("/tracking/days", TestHttpServer::Json("{}"));
        keychain = &sharedKeychain;
    }
    ~ProfileTokensTest() override { qputenv("KADENZO_API_BASE_URL", m_previousBaseUrl); }

    void stop()
    {
        app->shutdown();
        delete app->canvas();
        app.reset();
    }

    std::optional<QString> inKeychain(const QString& key)
    {
        std::optional<QString> value;
        sharedKeychain.read(key, [&value](std::optional<QString> read) { value = std::move(read); });
        return value;
    }

    // The "Authentication" header of a statistics call of the started app.
    QByteArray sentToken()
    {
        server.ClearRequests();
        whenFinished(
            app.get(), app->backend().api().authenticated().get(QStringLiteral("/tracking/days")),
            [](const ApiResponse&) {}, [](std::exception_ptr) {});
        EXPECT_TRUE(waitFor([this] { return !server.RequestsFor("/tracking/days").isEmpty(); }));
        const auto requests = server.RequestsFor("/tracking/days");
        return requests.isEmpty() ? QByteArray("(none)") : requests.first().headers.value("authentication");
    }

    // A profile as an earlier version left it: its database (with the
    // users row of `statement`, if any) and no id of its own.
    void leaveEarlierProfile(const char* statement)
    {
        ASSERT_TRUE(start());
        const QString path = app->database().filePath();
        stop();
        SqlConnection connection;
        connection.open(path.toStdString());
        connection.execute("DELETE FROM users");
        if (statement)
        {
            connection.execute(statement);
        }
        ASSERT_TRUE(QFile::remove(QDir(folder.filePath(QStringLiteral("databases")))
                                      .filePath(ProfileCredentialStore::kProfileIdFile)));
    }

    MemoryCredentialStore sharedKeychain;
    TestHttpServer server;
    QByteArray m_previousBaseUrl;
};

TEST_F(ProfileTokensTest, AGuestProfileNeitherSendsNorRemovesAnotherProfilesTokens)
{
    // Another profile signed in, as earlier versions and as this one keep it.
    sharedKeychain.write(CredentialStore::kTokenEntry, kOtherTokens, [](bool) {});
    const QString otherKey = ProfileCredentialStore::scopedKey(CredentialStore::kTokenEntry, "other-profile");
    sharedKeychain.write(otherKey, kOtherTokens, [](bool) {});

    // A fresh profile: its first start resets its new database.
    ASSERT_TRUE(start());
    ASSERT_NE(app->app(), nullptr);
    EXPECT_FALSE(app->models().get<UserModel>()->user().has_value());
    EXPECT_EQ(sentToken(), QByteArray());
    EXPECT_EQ(inKeychain(CredentialStore::kTokenEntry), kOtherTokens);
    EXPECT_EQ(inKeychain(otherKey), kOtherTokens);
    std::optional<QString> own = QStringLiteral("(unread)");
    app->credentials().read(CredentialStore::kTokenEntry,
                            [&own](std::optional<QString> read) { own = read; });
    EXPECT_EQ(own, std::nullopt);

    // The other profile signs in again while this one runs.
    sharedKeychain.write(CredentialStore::kTokenEntry, kOtherTokens, [](bool) {});
    EXPECT_EQ(sentToken(), QByteArray());
    stop();
}

TEST_F(ProfileTokensTest, AProfileSignedInBeforeItHadAnIdKeepsItsSignInAcrossStarts)
{
    ASSERT_NO_FATAL_FAILURE(leaveEarlierProfile(
        "INSERT INTO users (id, name, email, verified) VALUES (4, 'Ann', 'ann@example.org', 1)"));
    sharedKeychain.write(CredentialStore::kTokenEntry, kOtherTokens, [](bool) {});

    ASSERT_TRUE(start());
    ASSERT_NE(app->app(), nullptr);
    EXPECT_EQ(sentToken(), QByteArray("access-other"));
    // Moved to this profile's name: no other profile takes it.
    EXPECT_EQ(inKeychain(CredentialStore::kTokenEntry), std::nullopt);
    stop();

    ASSERT_TRUE(start());
    ASSERT_NE(app->app(), nullptr);
    EXPECT_TRUE(app->models().get<UserModel>()->hasVerifiedUser());
    EXPECT_EQ(sentToken(), QByteArray("access-other"));
    stop();
}

TEST_F(ProfileTokensTest, AnEarlierProfileWithoutAVerifiedUserLeavesTheSharedTokens)
{
    const char* rows[] = {
        nullptr, "INSERT INTO users (id, name, email, verified) VALUES (4, 'Ann', 'ann@example.org', 0)"};
    for (const char* row : rows)
    {
        SCOPED_TRACE(row ? row : "guest");
        ASSERT_NO_FATAL_FAILURE(leaveEarlierProfile(row));
        sharedKeychain.write(CredentialStore::kTokenEntry, kOtherTokens, [](bool) {});
        ASSERT_TRUE(start());
        ASSERT_NE(app->app(), nullptr);
        EXPECT_EQ(sentToken(), QByteArray());
        EXPECT_EQ(inKeychain(CredentialStore::kTokenEntry), kOtherTokens);
        stop();
    }
}

} // namespace
} // namespace kadenzo::test
