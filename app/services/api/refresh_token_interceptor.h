#pragma once

#include "models/responses/tokens.h"
#include "services/api/http_client.h"

#include <QObject>

#include <deque>
#include <functional>

namespace kadenzo
{

class ApiClient;

// The authenticated client's failure step. Failures enter one at a time in
// arrival order: a 403 "token-expired" is renewed (or, when another failure
// has renewed already, simply replayed) and replayed. A sign-in the server
// refuses (a 401, or a 403 "not-logged-in", "issuer-invalid" or
// "audience-invalid" to a call that carried the stored token), an expired
// refresh token and a renewal the server refuses sign the user out locally
// before the failure passes on. Every other failure passes on unchanged.
// UI thread only.
class RefreshTokenInterceptor
{
public:
    explicit RefreshTokenInterceptor(ApiClient& client);

    void onError(HttpFailure failure, HttpClient::Done resolve, HttpClient::Failed reject);

private:
    struct Pending
    {
        HttpFailure failure;
        HttpClient::Done resolve;
        HttpClient::Failed reject;
    };

    // Whether an answer says the server takes no call of this sign-in.
    static bool refusesSignIn(const ApiResponse& response);
    // Whether a replay with the stored token was refused so.
    static bool refusesReplay(std::exception_ptr error);
    // Whether the renewal call failed because the server refused it.
    static bool refusesRenewal(std::exception_ptr error);

    void next();
    void handle(Pending& pending);
    void handleRefusal(Pending& pending);
    // The local sign-out (when the app's UI exists), then `next`.
    void signOutThen(std::function<void()> next);
    void renew(Pending& pending, Tokens tokens);
    void replay(Pending& pending, const QString& accessToken);
    void finish();

    ApiClient& m_client;
    std::deque<Pending> m_queue;
    bool m_busy = false;
    // The context of every callback that runs after a wait (the store, the
    // time zone, the new token headers): none runs once the interceptor is
    // gone. Last, so that it goes first.
    QObject m_owner;
};

} // namespace kadenzo
