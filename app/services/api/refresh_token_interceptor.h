#pragma once

#include "models/responses/tokens.h"
#include "services/api/http_client.h"

#include <QObject>

#include <deque>

namespace kadenzo
{

class ApiClient;

// The authenticated client's failure step. Failures enter one at a time in
// arrival order: a 403 "token-expired" is renewed (or, when another failure
// has renewed already, simply replayed) and replayed; every other failure
// passes on unchanged. UI thread only.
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

    void next();
    void handle(Pending& pending);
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
