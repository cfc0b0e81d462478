/*
 * Runs two HTTP clients over one network manager, with the same base URL and starting headers but
 * different handling of tokens. A call on the authenticated client waits for the credential
 * store's answer and then goes out, with the access token if one was found; when it fails, the
 * refresh interceptor takes it over and settles it through resolve or reject. getTokenHeaders is a
 * separate read that fills the map behind tokenHeaders(), which stays empty until then.
 */
#include "services/api/api_client.h"

#include "models/responses/tokens.h"
#include "services/api/refresh_token_interceptor.h"
#include "services/storage/credential_store.h"

#include <QPromise>

namespace kadenzo
{

ApiClient::ApiClient(ApiConfiguration configuration, Environment environment)
    : m_configuration(std::move(configuration)), m_environment(environment)
{
    const QUrl base = baseUrl(m_configuration, m_environment);
    // Each client gets its headers as they are now, so a language that becomes known later has to
    // come through setLanguage.
    m_plain = std::make_unique<HttpClient>(m_network, base, headers(), m_configuration.transferTimeoutMs);
    m_authenticated =
        std::make_unique<HttpClient>(m_network, base, headers(), m_configuration.transferTimeoutMs);
    // Receives the client while its constructor is still running; both HTTP clients already exist
    // at this point.
    m_refresh = std::make_unique<RefreshTokenInterceptor>(*this);

    // Adds the bare access token of the stored tokens, if any.
    m_authenticated->setRequestStep(
        [this](ApiRequest request, std::function<void(ApiRequest)> next)
        {
            // `next` sends through the client's own HTTP client.
            readAccessToken(*m_configuration.credentials,
                            CredentialStore::guarded(&m_owner,
                                                     [request = std::move(request), next = std::move(next)](
                                                         std::optional<QString> accessToken) mutable
                                                     {
                                                         // Without a stored token the request still goes out,
                                                         // just without the header, and the server decides.
                                                         // Not calling next would leave the call pending.
                                                         if (accessToken)
                                                         {
                                                             request.headers.insert(kAuthenticationHeader,
                                                                                    accessToken->toUtf8());
                                                         }
                                                         next(std::move(request));
                                                     }));
        });
    m_authenticated->setFailureStep(
        [this](HttpFailure failure, HttpClient::Done resolve, HttpClient::Failed reject)
        { m_refresh->onError(std::move(failure), std::move(resolve), std::move(reject)); });
}

// Defined here because the header only forward-declares RefreshTokenInterceptor, and destroying
// its unique_ptr needs the complete type.
ApiClient::~ApiClient() = default;

QUrl ApiClient::baseUrl(const ApiConfiguration& configuration, Environment environment)
{
    return environment == Environment::staging ? configuration.stagingBaseUrl
                                               : configuration.productionBaseUrl;
}

QUrl ApiClient::baseUrl() const
{
    return baseUrl(m_configuration, m_environment);
}

QMap<QByteArray, QByteArray> ApiClient::headers() const
{
    QMap<QByteArray, QByteArray> headers{{"version", m_configuration.version.toUtf8()},
                                         {"build", m_configuration.build.toUtf8()}};
    // Two checks: the function itself may be unset, and a set one may still answer that no
    // language is known. Either way the header is left out.
    if (m_configuration.language)
    {
        if (const auto language = m_configuration.language())
        {
            headers.insert("language", language->toUtf8());
        }
    }
    return headers;
}

void ApiClient::setEnvironment(Environment environment)
{
    // Stored as well as passed on, so that baseUrl() names the same address the two clients now
    // use. The token headers stay as they are.
    m_environment = environment;
    const QUrl base = baseUrl(m_configuration, environment);
    m_plain->setBaseUrl(base);
    m_authenticated->setBaseUrl(base);
}

void ApiClient::setLanguage(const QString& code)
{
    m_authenticated->defaultHeaders().insert("language", code.toUtf8());
}

QFuture<void> ApiClient::getTokenHeaders()
{
    // QPromise can only be moved; the shared pointer lets the callback be copied and keeps the
    // promise alive until the store answers.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // A client gone before the answer leaves the future cancelled.
    readAccessToken(*m_configuration.credentials,
                    CredentialStore::guarded(&m_owner,
                                             [this, promise](std::optional<QString> accessToken)
                                             {
                                                 // Cleared first, so that a read after a sign-out
                                                 // leaves no old token behind.
                                                 m_tokenHeaders.clear();
                                                 if (accessToken)
                                                 {
                                                     m_tokenHeaders.insert(
                                                         QString::fromLatin1(kAuthenticationHeader),
                                                         *accessToken);
                                                 }
                                                 // This future can finish just once, so later reads
                                                 // skip it and only renew the map. The map is filled
                                                 // before either future finishes, so whoever waits on
                                                 // them finds the new headers.
                                                 if (!m_tokenHeadersRead.future().isFinished())
                                                 {
                                                     m_tokenHeadersRead.complete();
                                                 }
                                                 promise->finish();
                                             }));
    return future;
}

void ApiClient::readAccessToken(CredentialStore& store,
                                std::function<void(std::optional<QString> accessToken)> done)
{
    store.read(CredentialStore::kTokenEntry,
               [done = std::move(done)](std::optional<QString> stored)
               {
                   // A missing entry and a text that does not parse both end as nullopt, so done
                   // is called in either case and cannot tell them apart.
                   const std::optional<Tokens> tokens = stored ? Tokens::fromJsonText(*stored) : std::nullopt;
                   done(tokens ? std::optional<QString>(tokens->accessToken) : std::nullopt);
               });
}

} // namespace kadenzo
