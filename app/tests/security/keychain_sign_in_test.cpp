// One sign-in against the Secret Service of the runner's private D-Bus
// session: the tokens live there and in no file of the app's folders.
#include "api/keychain_test_support.h"
#include "security/security_fixture.h"

#include "services/storage/keychain_credential_store.h"

#include <QCoreApplication>

namespace kadenzo::test
{
namespace
{

class KeychainSignInTest : public SecurityFixture
{
protected:
    KeychainSignInTest()
    {
        moveXdgFoldersInto(m_dir);
        m_tokenStore = &m_keychain;
    }
    ~KeychainSignInTest() override { removeTokenEntry(m_keychain); }

    QString m_service = QStringLiteral("KadenzoSignInTest-%1").arg(QCoreApplication::applicationPid());
    KeychainCredentialStore m_keychain{m_service};
};

TEST_F(KeychainSignInTest, ASignInsTokensLiveInTheSecretServiceOnly)
{
    serveUserData();
    m_server.Route("/security/signin", answer(200, QByteArray::fromStdString(tokenAnswer().dump())));
    await(security().loginUser(models(),
                               LoginRequest{QStringLiteral("ann@example.org"),
                                            QStringLiteral("password-secret-1"), QStringLiteral("UTC")}));
    ASSERT_FALSE(m_keychain.isSessionOnly())
        << "No Secret Service reachable on the session bus; run the tests through tools/run-tests.sh";
    // The reload after the sign-in went out with the stored access token.
    EXPECT_EQ(m_server.RequestsFor("/users/self").value(0).headers.value("authentication"),
              "access-secret-1");

    KeychainCredentialStore later(m_service);
    const std::optional<QString> stored = readTokenEntry(later);
    ASSERT_TRUE(stored);
    EXPECT_EQ(nlohmann::json::parse(stored->toStdString()), tokenAnswer());
    EXPECT_FALSE(later.isSessionOnly());

    m_handler.reset(); // the database file is complete on disk
    m_preferences.setInt(QStringLiteral("selectedDrumKit"), 1);
    expectNoFileHolds(m_dir.path(), {"access-secret-1", "refresh-secret-1", "password-secret-1"});
}

} // namespace
} // namespace kadenzo::test
