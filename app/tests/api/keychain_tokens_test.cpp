#include "api/api_fixture.h"
#include "services/storage/keychain_credential_store.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

namespace kadenzo::test
{
namespace
{

class KeychainTokensTest : public ApiFixture
{
protected:
    KeychainTokensTest()
    {
        // Everything the app writes to its XDG folders lands in the test's folder.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(name, m_dir.filePath(QString::fromLatin1(name)).toUtf8());
    }
    ~KeychainTokensTest() override
    {
        bool done = false;
        m_keychain.remove(CredentialStore::kTokenEntry, [&done](bool) { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
    }

    std::optional<QString> readKeychain(KeychainCredentialStore& store)
    {
        bool done = false;
        std::optional<QString> value;
        store.read(CredentialStore::kTokenEntry,
                   [&](std::optional<QString> read)
                   {
                       value = read;
                       done = true;
                   });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
        return value;
    }

    QString m_service = QStringLiteral("KadenzoApiTest-%1").arg(QCoreApplication::applicationPid());
    KeychainCredentialStore m_keychain{m_service};
};

TEST_F(KeychainTokensTest, RenewedTokensLiveInTheSecretServiceOnly)
{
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

    KeychainCredentialStore later(m_service);
    const auto stored = readKeychain(later);
    ASSERT_TRUE(stored);
    EXPECT_EQ(Tokens::fromJsonText(*stored)->accessToken, QStringLiteral("access-secret-2"));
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
        for (const char* secret : {"access-secret-1", "access-secret-2", "refresh-secret-1"})
            EXPECT_FALSE(content.contains(secret)) << file.fileName().toStdString() << " holds " << secret;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace kadenzo::test
