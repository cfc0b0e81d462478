#include "services/api/refresh_token_interceptor.h"

#include "models/classes/iso_date_time.h"
#include "models/responses/error_response.h"
#include "models/responses/tokens.h"
#include "services/api/api_client.h"
#include "services/api/api_log.h"
#include "services/async_helpers.h"
#include "services/storage/credential_store.h"

#include <stdexcept>

namespace kadenzo
{

RefreshTokenInterceptor::RefreshTokenInterceptor(ApiClient& client) : m_client(client) {}

void RefreshTokenInterceptor::onError(HttpFailure failure, HttpClient::Done resolve,
                                      HttpClient::Failed reject)
{
    m_queue.push_back(Pending{std::move(failure), std::move(resolve), std::move(reject)});
    next();
}

void RefreshTokenInterceptor::next()
{
    if (m_busy || m_queue.empty())
    {
        return;
    }
    m_busy = true;
    handle(m_queue.front());
}

void RefreshTokenInterceptor::finish()
{
    m_queue.pop_front();
    m_busy = false;
    next();
}

void RefreshTokenInterceptor::handle(Pending& pending)
{
    auto rejectAsReceived = [this]()
    {
        Pending done = std::move(m_queue.front());
        finish();
        done.reject(std::make_exception_ptr(done.failure));
    };

    const auto& response = pending.failure.response();
    if (!response || response->status != 403)
    {
        rejectAsReceived();
        return;
    }
    const auto error = ErrorResponse::fromBody(response->rawBody);
    if (!error || error->state() != FormValidationState::tokenExpired)
    {
        rejectAsReceived();
        return;
    }
    const ApiConfiguration& configuration = m_client.configuration();
    configuration.credentials->read(
        CredentialStore::kTokenEntry,
        CredentialStore::guarded(
            &m_owner,
            [this, rejectAsReceived, &configuration](std::optional<QString> stored)
            {
                const auto tokens = stored ? Tokens::fromJsonText(*stored) : std::nullopt;
                if (!tokens)
                {
                    rejectAsReceived();
                    return;
                }
                const QDateTime now = configuration.now();
                if (tokens->accessTokenExpiration > now)
                {
                    // Another failure renewed already.
                    replay(m_queue.front(), tokens->accessToken);
                    return;
                }
                if (tokens->refreshTokenExpiration < now)
                {
                    qCInfo(apiLog) << "the sign-in has expired; signing out";
                    const auto reset = configuration.signOut ? configuration.signOut() : std::nullopt;
                    if (reset)
                    {
                        // Failed or not, the sign-out is over.
                        whenFinished(&m_owner, *reset, rejectAsReceived,
                                     [rejectAsReceived](std::exception_ptr) { rejectAsReceived(); });
                    }
                    else
                    {
                        rejectAsReceived();
                    }
                    return;
                }
                renew(m_queue.front(), *tokens);
            }));
}

void RefreshTokenInterceptor::renew(Pending&, Tokens tokens)
{
    auto fail = [this](std::exception_ptr error)
    {
        Pending done = std::move(m_queue.front());
        finish();
        done.reject(error);
    };
    const ApiConfiguration& configuration = m_client.configuration();
    QFuture<QString> zone =
        configuration.timeZone ? configuration.timeZone() : QtFuture::makeReadyFuture(QString());
    auto afterZone = [this, tokens, fail](const QString& timeZone)
    {
        ApiRequest renewal;
        renewal.method = "POST";
        renewal.path = QStringLiteral("/security/get-access-token");
        renewal.body = nlohmann::ordered_json{{"refreshToken", tokens.refreshToken.toStdString()},
                                              {"timeZone", timeZone.toStdString()},
                                              {"platform", "windows"}};
        m_client.plain().request(
            renewal,
            [this, tokens, fail](ApiResponse response) mutable
            {
                const auto& body = response.body;
                const auto access = body.is_object() ? body.find("accessToken") : body.end();
                const auto expiration = body.is_object() ? body.find("accessTokenExpiration") : body.end();
                std::optional<QDateTime> expires;
                if (access != body.end() && access->is_string() && expiration != body.end() &&
                    expiration->is_string())
                {
                    expires = parseIsoDateTime(QString::fromStdString(expiration->get<std::string>()));
                }
                if (!expires)
                {
                    fail(std::make_exception_ptr(std::runtime_error("unreadable renewal answer")));
                    return;
                }
                tokens.accessToken = QString::fromStdString(access->get<std::string>());
                tokens.accessTokenExpiration = *expires;
                m_client.configuration().credentials->write(
                    CredentialStore::kTokenEntry, tokens.toJsonText(),
                    CredentialStore::guarded(
                        &m_owner,
                        [this, tokens, fail](bool ok)
                        {
                            if (!ok)
                            {
                                fail(std::make_exception_ptr(
                                    std::runtime_error("the renewed tokens were not stored")));
                                return;
                            }
                            // The new token is stored; the shared headers
                            // follow it whether or not they could be read.
                            auto replayRenewed = [this, tokens]()
                            { replay(m_queue.front(), tokens.accessToken); };
                            whenFinished(&m_owner, m_client.getTokenHeaders(), replayRenewed,
                                         [replayRenewed](std::exception_ptr) { replayRenewed(); });
                        }));
            },
            fail);
    };
    whenFinished(&m_owner, zone, afterZone,
                 [afterZone](std::exception_ptr)
                 {
                     qCWarning(apiLog) << "the time zone could not be read";
                     afterZone(QString());
                 });
}

void RefreshTokenInterceptor::replay(Pending& pending, const QString& accessToken)
{
    ApiRequest request = pending.failure.request();
    request.headers.insert(ApiClient::kAuthenticationHeader, accessToken.toUtf8());
    request.replay = true;
    m_client.authenticated().request(
        request,
        [this](ApiResponse response)
        {
            Pending done = std::move(m_queue.front());
            finish();
            done.resolve(std::move(response));
        },
        [this](std::exception_ptr error)
        {
            Pending done = std::move(m_queue.front());
            finish();
            done.reject(error);
        });
}

} // namespace kadenzo
