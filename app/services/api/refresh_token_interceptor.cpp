/*
 * Recovers calls that failed over the sign-in, one at a time: it renews an expired access token
 * and replays the call, replays with a token that is already newer, or signs out and passes the
 * failure on. onError() queues, next() starts the front entry, and handle() picks the path. The
 * entry stays at the front through all asynchronous steps, which find it again with
 * m_queue.front(). Each path must end by moving it out, calling finish() and then settling the
 * call; a path that skips this would stall the queue.
 */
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

// The callbacks are kept with the failure until the entry's turn comes. If another entry is in
// work, next() returns at once and finish() picks this one up later.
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
    // Set before handle(), which can settle an entry at once and so re-enter next() through
    // finish().
    m_busy = true;
    handle(m_queue.front());
}

// The caller must have moved the front entry out, since pop_front() destroys it. m_busy is cleared
// before next(), which would otherwise return without starting the following entry.
void RefreshTokenInterceptor::finish()
{
    m_queue.pop_front();
    m_busy = false;
    next();
}

// A 401 is enough by itself, whatever its body says. A 403 counts only with one of the three
// states below; a body without a readable state matches none of them. An expired token is
// deliberately not among them, because handle() answers that with a renewal.
bool RefreshTokenInterceptor::refusesSignIn(const ApiResponse& response)
{
    if (response.status == 401)
    {
        return true;
    }
    if (response.status != 403)
    {
        return false;
    }
    const auto error = ErrorResponse::fromBody(response.rawBody);
    const auto state = error ? error->state() : std::nullopt;
    return state == FormValidationState::notLoggedIn || state == FormValidationState::issuerInvalid ||
           state == FormValidationState::audienceInvalid;
}

void RefreshTokenInterceptor::handle(Pending& pending)
{
    // Captures only this and looks the entry up when it runs, so it also works after the store has
    // answered. finish() comes before reject(), so the next entry is already started when the
    // caller's callback runs.
    auto rejectAsReceived = [this]()
    {
        Pending done = std::move(m_queue.front());
        finish();
        done.reject(std::make_exception_ptr(done.failure));
    };

    // Without a response the server said nothing about the token, so there is nothing to renew.
    const auto& response = pending.failure.response();
    if (!response)
    {
        rejectAsReceived();
        return;
    }
    if (refusesSignIn(*response))
    {
        handleRefusal(pending);
        return;
    }
    if (response->status != 403)
    {
        rejectAsReceived();
        return;
    }
    // Only a 403 that is not a refusal gets here. An ordinary one, such as a missing permission,
    // goes back to the caller unchanged; the expired state alone leads to the token store.
    const auto error = ErrorResponse::fromBody(response->rawBody);
    if (!error || error->state() != FormValidationState::tokenExpired)
    {
        rejectAsReceived();
        return;
    }
    const ApiConfiguration& configuration = m_client.configuration();
    configuration.credentials->read(
        CredentialStore::kTokenEntry,
        CredentialStore::guarded(&m_owner,
                                 [this, rejectAsReceived, &configuration](std::optional<QString> stored)
                                 {
                                     // A missing entry and one that cannot be parsed end the same
                                     // way: no tokens, so the call fails as received.
                                     const auto tokens =
                                         stored ? Tokens::fromJsonText(*stored) : std::nullopt;
                                     if (!tokens)
                                     {
                                         rejectAsReceived();
                                         return;
                                     }
                                     // One clock reading serves both comparisons. At the exact
                                     // moment of expiry the access token counts as expired, while
                                     // the refresh token may still be used. With an access token
                                     // stored until 13:00, a queued call handled at 12:01 is
                                     // replayed without another renewal.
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
                                         signOutThen(rejectAsReceived);
                                         return;
                                     }
                                     renew(m_queue.front(), *tokens);
                                 }));
}

// Decides whether a refusal concerns the current sign-in by comparing the token the call carried
// with the stored one. Without this, a late answer to an old token would sign out a user whose
// token has just been renewed.
void RefreshTokenInterceptor::handleRefusal(Pending& pending)
{
    auto rejectAsReceived = [this]()
    {
        Pending done = std::move(m_queue.front());
        finish();
        done.reject(std::make_exception_ptr(done.failure));
    };
    // A call without a token was not signed in to begin with.
    const QByteArray sent = pending.failure.request().headers.value(ApiClient::kAuthenticationHeader);
    if (sent.isEmpty())
    {
        rejectAsReceived();
        return;
    }
    m_client.configuration().credentials->read(
        CredentialStore::kTokenEntry,
        CredentialStore::guarded(&m_owner,
                                 [this, sent, rejectAsReceived](std::optional<QString> stored)
                                 {
                                     const auto tokens =
                                         stored ? Tokens::fromJsonText(*stored) : std::nullopt;
                                     if (!tokens)
                                     {
                                         // Signed out already.
                                         rejectAsReceived();
                                         return;
                                     }
                                     // Compared as UTF-8 bytes, the form in which replay() writes
                                     // the header. If the call carried "A" and the store holds
                                     // "B", it is repeated with "B"; if the store still holds "A",
                                     // the sign-in ends.
                                     if (tokens->accessToken.toUtf8() != sent)
                                     {
                                         // Refused with a token that has been replaced since.
                                         replay(m_queue.front(), tokens->accessToken);
                                         return;
                                     }
                                     qCInfo(apiLog) << "the server refused the sign-in; signing out";
                                     signOutThen(rejectAsReceived);
                                 }));
}

// Runs the continuation once the sign-out is over, or at once if none is configured or it returns
// no future. Inside this method next is the parameter, not the method that starts the queue. The
// queue stays held meanwhile, because the continuation is what calls finish().
void RefreshTokenInterceptor::signOutThen(std::function<void()> next)
{
    const ApiConfiguration& configuration = m_client.configuration();
    const auto reset = configuration.signOut ? configuration.signOut() : std::nullopt;
    if (!reset)
    {
        next();
        return;
    }
    // Failed or not, the sign-out is over.
    whenFinished(&m_owner, *reset, next, [next](std::exception_ptr) { next(); });
}

// Runs in a fixed order: read the time zone, post the refresh token, check the answer, store the
// tokens, update the shared headers, replay. tokens is a copy that the steps pass along and amend.
void RefreshTokenInterceptor::renew(Pending&, Tokens tokens)
{
    // The caller gets the error of the renewal, not the failure that started it: a call that
    // failed with 403 ends with the 500 if the renewal met one.
    auto fail = [this](std::exception_ptr error)
    {
        Pending done = std::move(m_queue.front());
        finish();
        done.reject(error);
    };
    // The server refusing the refresh token ends the sign-in; a renewal that
    // got no answer, or a server fault, leaves it for the next call.
    auto renewalFailed = [this, fail](std::exception_ptr error)
    {
        if (refusesRenewal(error))
        {
            qCInfo(apiLog) << "the server refused to renew the sign-in; signing out";
            signOutThen([fail, error] { fail(error); });
            return;
        }
        fail(error);
    };
    const ApiConfiguration& configuration = m_client.configuration();
    // Without a configured time zone source, a ready future with an empty text takes the same path
    // as a real one.
    QFuture<QString> zone =
        configuration.timeZone ? configuration.timeZone() : QtFuture::makeReadyFuture(QString());
    auto afterZone = [this, tokens, fail, renewalFailed](const QString& timeZone)
    {
        ApiRequest renewal;
        renewal.method = "POST";
        renewal.path = QStringLiteral("/security/get-access-token");
        renewal.body = nlohmann::ordered_json{{"refreshToken", tokens.refreshToken.toStdString()},
                                              {"timeZone", timeZone.toStdString()},
                                              {"platform", "windows"}};
        // Sent on the plain client because the front entry waits for this answer; if a failure of
        // the renewal were queued here, it would wait behind that same entry.
        m_client.plain().request(
            renewal,
            [this, tokens, fail](ApiResponse response) mutable
            {
                const auto& answer = response.body;
                // For an answer that is not an object, end() stands for "not found". A missing
                // token or one that is not text passes this check and ends below as an unreadable
                // answer, without a sign-out.
                const auto token = answer.is_object() ? answer.find("accessToken") : answer.end();
                if (token != answer.end() && token->is_string() &&
                    !Tokens::isHeaderSafe(QString::fromStdString(token->get<std::string>())))
                {
                    // A token that could not go out as a header ends the
                    // sign-in as a refused renewal does.
                    qCInfo(apiLog) << "the renewed token is unfit for a header; signing out";
                    // The answer had a success status, so the failure is built by hand to give the
                    // caller its request and response.
                    const auto error = std::make_exception_ptr(
                        HttpFailure(response.request, response, "renewal answer with an unusable token"));
                    signOutThen([fail, error] { fail(error); });
                    return;
                }
                const auto& body = response.body;
                const auto access = body.is_object() ? body.find("accessToken") : body.end();
                const auto expiration = body.is_object() ? body.find("accessTokenExpiration") : body.end();
                std::optional<QDateTime> expires;
                if (access != body.end() && access->is_string() && expiration != body.end() &&
                    expiration->is_string())
                {
                    expires = parseIsoDateTime(QString::fromStdString(expiration->get<std::string>()));
                }
                // One test covers a missing field, a value that is not text and a date that does
                // not parse. Nothing has been written yet, so the stored tokens are still the old
                // ones.
                if (!expires)
                {
                    fail(std::make_exception_ptr(std::runtime_error("unreadable renewal answer")));
                    return;
                }
                // Only the access token and its expiration change; the refresh token and its own
                // expiration carry over from the stored entry.
                tokens.accessToken = QString::fromStdString(access->get<std::string>());
                tokens.accessTokenExpiration = *expires;
                // Stored before the replay because queued entries read the store when their turn
                // comes; with the old token still there, each would start its own renewal.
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
                            // The replay waits for the header update to end but does not depend on
                            // it, since replay() sets the token header itself.
                            whenFinished(&m_owner, m_client.getTokenHeaders(), replayRenewed,
                                         [replayRenewed](std::exception_ptr) { replayRenewed(); });
                        }));
            },
            renewalFailed);
    };
    // A failed time zone lookup does not stop the renewal; it goes out with an empty zone instead.
    whenFinished(&m_owner, zone, afterZone,
                 [afterZone](std::exception_ptr)
                 {
                     qCWarning(apiLog) << "the time zone could not be read";
                     afterZone(QString());
                 });
}

// Rethrowing is how the type inside an exception_ptr is examined. Only an HTTP failure with a
// response can be a refusal; a lost connection or another exception gives false.
bool RefreshTokenInterceptor::refusesReplay(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const HttpFailure& failure)
    {
        return failure.response() && refusesSignIn(*failure.response());
    }
    catch (...)
    {
        return false;
    }
}

// Broader than refusesSignIn(): any 403 counts, whatever its body, and so does a 400. A 503 or a
// timeout gives false, so the stored sign-in survives and a later call can try to renew again.
bool RefreshTokenInterceptor::refusesRenewal(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const HttpFailure& failure)
    {
        const auto& response = failure.response();
        // A bad request, or a refresh token the server does not take.
        return response && (response->status == 400 || response->status == 401 || response->status == 403);
    }
    catch (...)
    {
        return false;
    }
}

// Repeats the failed request with the given token. insert() replaces the old header value, and the
// copy leaves the queued failure as it was.
void RefreshTokenInterceptor::replay(Pending& pending, const QString& accessToken)
{
    ApiRequest request = pending.failure.request();
    request.headers.insert(ApiClient::kAuthenticationHeader, accessToken.toUtf8());
    // Marks the copy as a repeat. The front entry finishes only when this request is answered, so
    // a failure of it queued behind that entry would never get its turn.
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
            auto rejectReplay = [this, error]()
            {
                Pending done = std::move(m_queue.front());
                finish();
                done.reject(error);
            };
            // A refusal of the token just sent ends the sign-in instead of starting another
            // renewal, so one failure leads to at most one replay. Either way the caller receives
            // the replay's error, not the first one.
            if (refusesReplay(error))
            {
                qCInfo(apiLog) << "the server refused the sign-in; signing out";
                signOutThen(rejectReplay);
                return;
            }
            rejectReplay();
        });
}

} // namespace kadenzo
