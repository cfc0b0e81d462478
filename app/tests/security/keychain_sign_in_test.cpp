// One sign-in against the Secret Service of the runner's private D-Bus
// session: the tokens live there and in no file of the app's folders.
#include "security/security_fixture.h"

#include "services/storage/keychain_credential_store.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

namespace kadenzo::test
{
namespace
{

class KeychainSignInTest : public SecurityFixture
{
protected:
    KeychainSignInTest()
    {
        // Everything the app writes to its XDG folders lands in the test's folder.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        {
            qputenv(name, m_dir.filePath(QString::fromLatin1(name)).toUtf8());
        }
        m_tokenStore = &m_keychain;
    }
    ~KeychainSignInTest() override
    {
        bool done = false;
        m_keychain.remove(CredentialStore::kTokenEntry, [&done](bool) { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
    }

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
    bool done = false;
    std::optional<QString> stored;
    later.read(CredentialStore::kTokenEntry,
               [&](std::optional<QString> value)
               {
                   stored = value;
                   done = true;
               });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
    ASSERT_TRUE(stored);
    EXPECT_EQ(nlohmann::json::parse(stored->toStdString()), tokenAnswer());
    EXPECT_FALSE(later.isSessionOnly());

    m_handler.reset(); // the database file is complete on disk
    m_preferences.setInt(QStringLiteral("selectedDrumKit"), 1);
    QDirIterator files(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext())
    {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        for (const char* secret : {"access-secret-1", "refresh-secret-1", "password-secret-1"})
        {
            EXPECT_FALSE(content.contains(secret)) << file.fileName().toStdString() << " holds " << secret;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace kadenzo::test
