/*
 * Wires a client and the services on it to a loopback server, and builds the answers that tests
 * give that server. The constructor prepares the database and the user service, while the client
 * and its API services wait for the first call that needs them. That first call copies the
 * time-out, URLs and token store, so later changes to those fields no longer count. The language,
 * clock and sign-out hook go in as lambdas over the fixture, which read the field's value at each
 * call.
 */
#include "api/api_fixture.h"

#include "models/classes/iso_date_time.h"

namespace kadenzo::test
{

ApiFixture::ApiFixture()
    : m_libraries(*m_handler, m_preferences), m_kits(*m_handler, m_preferences), m_failedRequests(*m_handler)
{
    setup();
    m_offlineUrl = m_closedPort.url();

    NativeKitLoader native{[this](const QString& samples) { m_loadedInstruments.append(samples); },
                           [this](const QString& layout) { m_nativeLayouts.append(layout); }};
    // The header callback reaches api() only when it is invoked, so passing it here does not yet
    // build the client.
    m_users = std::make_unique<UserDatabaseService>(UserDatabaseService::Dependencies{
        *m_handler, m_preferences, m_credentials, m_libraries, m_kits, m_failedRequests, native,
        [this] { return api().getTokenHeaders(); }});
}

ApiClient& ApiFixture::api()
{
    if (!m_api)
    {
        ApiConfiguration configuration;
        configuration.credentials = m_tokenStore;
        configuration.productionBaseUrl = m_server.Url();
        configuration.stagingBaseUrl = m_offlineUrl;
        configuration.version = QStringLiteral("1.8.3");
        configuration.build = QStringLiteral("381");
        configuration.language = [this] { return m_language; };
        configuration.timeZone = [] { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Vienna")); };
        // Calling an empty std::function throws, so an unset hook is answered with nullopt
        // instead.
        configuration.signOut = [this]() -> std::optional<QFuture<void>>
        { return m_signOut ? m_signOut() : std::nullopt; };
        configuration.now = [this] { return m_now; };
        configuration.transferTimeoutMs = m_timeoutMs;
        m_api = std::make_unique<ApiClient>(configuration);
    }
    return *m_api;
}

UserApiService& ApiFixture::userApi()
{
    if (!m_userApi)
    {
        m_userApi = std::make_unique<UserApiService>(api(), *m_users, m_failedRequests);
    }
    return *m_userApi;
}

SyncApiService& ApiFixture::syncApi()
{
    if (!m_syncApi)
    {
        m_syncApi = std::make_unique<SyncApiService>(api(), m_failedRequests);
    }
    return *m_syncApi;
}

void ApiFixture::storeTokens(const QString& access, qint64 accessValidSecs, qint64 refreshValidSecs)
{
    // With the clock at 12:00:00, accessValidSecs of 60 expires at 12:01:00 and -1 at 11:59:59,
    // which is already past.
    Tokens tokens{QStringLiteral("refresh-1"), m_now.addSecs(refreshValidSecs), access,
                  m_now.addSecs(accessValidSecs)};
    m_credentials.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
}

std::optional<QString> ApiFixture::storedTokenText()
{
    std::optional<QString> text;
    // The callback fills a local by reference, so this relies on the store calling back before
    // read() returns.
    m_credentials.read(CredentialStore::kTokenEntry, [&text](std::optional<QString> value) { text = value; });
    return text;
}

TestHttpServer::Response answer(int status, const QByteArray& body)
{
    TestHttpServer::Response response;
    response.status = status;
    response.body = body;
    return response;
}

TestHttpServer::Response hungAnswer()
{
    TestHttpServer::Response response;
    response.hang = true;
    return response;
}

void ApiFixture::goOffline()
{
    // Staging's base URL is the closed port. This builds the client if there is none yet, so its
    // settings must be made before.
    api().setEnvironment(Environment::staging);
}

QByteArray errorBody(const char* code, int status)
{
    return QByteArray::fromStdString(
        nlohmann::json{{"message", code}, {"status", status}, {"id", nullptr}}.dump());
}

nlohmann::json userAnswer(const nlohmann::json& extra)
{
    nlohmann::json answer{{"username", "ringo"},          {"name", "Ringo"},
                          {"email", "ringo@example.org"}, {"verified", true},
                          {"hasPrivateProfile", false},   {"timeCreated", "2025-05-04T10:20:30.000Z"}};
    for (const auto& [key, value] : extra.items())
    {
        // A null in extra stays in the answer as JSON null; it does not remove the key.
        answer[key] = value;
    }
    return answer;
}

} // namespace kadenzo::test
