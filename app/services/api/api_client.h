#pragma once

#include "services/api/backend_address.h"
#include "services/api/http_client.h"
#include "services/async_helpers.h"

#include <QDateTime>
#include <QFuture>
#include <QMap>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class CredentialStore;
class RefreshTokenInterceptor;

enum class Environment
{
    production,
    staging,
};

// What the client is built from.
struct ApiConfiguration
{
    CredentialStore* credentials = nullptr; // holds "tokenString"
    QUrl productionBaseUrl;
    QUrl stagingBaseUrl;
    QString version; // "version" header
    QString build;   // "build" header
    // The UI language code; none until the root UI exists.
    std::function<std::optional<QString>()> language;
    // The current time-zone name for the renewal call.
    std::function<QFuture<QString>()> timeZone;
    // The local sign-out reset; none while the root UI does not exist.
    std::function<std::optional<QFuture<void>>()> signOut;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // A call without progress for this long ends without a response.
    int transferTimeoutMs = 30000;
};

// The app's one gateway to the REST backend: the plain client and the
// authenticated client, which adds the access token to every call and renews
// an expired one once for any number of waiting calls. The start owns it.
// UI thread only.
class ApiClient : public BackendAddress
{
public:
    static inline const QByteArray kAuthenticationHeader = QByteArrayLiteral("Authentication");

    explicit ApiClient(ApiConfiguration configuration, Environment environment = Environment::production);
    ~ApiClient() override;
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // "version", "build" and, once the root UI exists, "language".
    QMap<QByteArray, QByteArray> headers() const;

    HttpClient& plain() { return *m_plain; }
    HttpClient& authenticated() { return *m_authenticated; }
    Environment environment() const { return m_environment; }
    // Points both clients at the environment's base URL.
    void setEnvironment(Environment environment);
    static QUrl baseUrl(const ApiConfiguration& configuration, Environment environment);
    // The current environment's base URL.
    QUrl baseUrl() const override;

    // A language pick changes the authenticated client's "language" header only.
    void setLanguage(const QString& code);

    // Re-reads the stored tokens into the token headers.
    QFuture<void> getTokenHeaders();
    // Hands `done` the access token of the tokens in `store` (nullopt when
    // none are stored or they do not parse), on the store's answer.
    static void readAccessToken(CredentialStore& store,
                                std::function<void(std::optional<QString> accessToken)> done);
    // {"Authentication": access token} while signed in, else empty.
    QMap<QString, QString> tokenHeaders() const override { return m_tokenHeaders; }
    // Finishes with the first getTokenHeaders() that reads the store.
    QFuture<void> tokenHeadersRead() const override { return m_tokenHeadersRead.future(); }

    const ApiConfiguration& configuration() const { return m_configuration; }

private:
    ApiConfiguration m_configuration;
    Environment m_environment;
    QNetworkAccessManager m_network;
    std::unique_ptr<HttpClient> m_plain;
    std::unique_ptr<HttpClient> m_authenticated;
    std::unique_ptr<RefreshTokenInterceptor> m_refresh;
    QMap<QString, QString> m_tokenHeaders;
    Completer<void> m_tokenHeadersRead;
    // The context of callbacks that must not outlive the client; last, so
    // that it goes first.
    QObject m_owner;
};

} // namespace kadenzo
