/*
 * Runs a token renewal with the real keychain store in place of the fixture's token store. The
 * test writes an expired access token, lets an authenticated request renew it against the test
 * server, then reads the result through a second store and searches the test's folder for any of
 * the secrets.
 */
#include "api/api_fixture.h"
#include "api/keychain_test_support.h"
#include "services/storage/keychain_credential_store.h"

#include <QCoreApplication>

namespace kadenzo::test
{
namespace
{

class KeychainTokensTest : public ApiFixture
{
protected:
    KeychainTokensTest() { moveXdgFoldersInto(m_dir); }
    // The entry lives in the Secret Service, outside the test's folder, so it has to be removed
    // explicitly.
    ~KeychainTokensTest() override { removeTokenEntry(m_keychain); }

    // The process id keeps test processes running side by side from sharing an entry.
    QString m_service = QStringLiteral("KadenzoApiTest-%1").arg(QCoreApplication::applicationPid());
    KeychainCredentialStore m_keychain{m_service};
};

TEST_F(KeychainTokensTest, RenewedTokensLiveInTheSecretServiceOnly)
{
    // The access token ran out a minute ago while the refresh token is good for 30 days, so the
    // request below can succeed only after a renewal.
    const Tokens tokens{QStringLiteral("refresh-secret-1"), m_now.addDays(30),
                        QStringLiteral("access-secret-1"), m_now.addSecs(-60)};
    bool written = false;
    m_keychain.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [&written](bool) { written = true; });
    ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 20000));
    ASSERT_FALSE(m_keychain.isSessionOnly())
        << "No Secret Service reachable on the session bus; run the tests through tools/run-tests.sh";

    m_tokenStore = &m_keychain;
    m_server.Route("/users/self",
                   [](const TestHttpServer::Request& request)
                   {
                       return request.headers.value("authentication") == "access-secret-2"
                                  ? answer(200, "{}")
                                  : answer(403, errorBody("token-expired", 403));
                   });
    m_server.Route(
        "/security/get-access-token",
        answer(200, R"({"accessToken":"access-secret-2","accessTokenExpiration":"2030-01-01T00:00:00Z"})"));
    EXPECT_EQ(await(api().authenticated().get(QStringLiteral("/users/self"))).status, 200);

    // A second store under the same service name shows that the renewed token reached the service
    // and not just the memory of m_keychain.
    KeychainCredentialStore later(m_service);
    const auto stored = readTokenEntry(later);
    ASSERT_TRUE(stored);
    EXPECT_EQ(Tokens::fromJsonText(*stored)->accessToken, QStringLiteral("access-secret-2"));
    EXPECT_FALSE(later.isSessionOnly());

    m_handler.reset(); // the database file is complete on disk
    m_preferences.setInt(QStringLiteral("selectedDrumKit"), 1);
    expectNoFileHolds(m_dir.path(), {"access-secret-1", "access-secret-2", "refresh-secret-1"});
}

} // namespace
} // namespace kadenzo::test
