#pragma once

#include "models/requests/tracking_session_request.h"
#include "models/responses/tracking_session_response.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <exception>

namespace kadenzo
{

class ApiClient;
class JsonReader;

// The play-session post on the authenticated client. Failures of the call
// come as ErrorResponse ("network-issue" without a response); a malformed
// answer as ReadingFailure. UI thread only.
class ActivityApiService
{
public:
    explicit ActivityApiService(ApiClient& client);
    virtual ~ActivityApiService() = default;

    // Reports "finished_tracking_session" with the request's mode and the
    // device text, whatever the outcome, then posts the request; completes
    // with the rewards the server granted.
    virtual QFuture<QList<TrackingSessionResponse>> sendTrackingSession(const TrackingSessionRequest& request,
                                                                        const QString& device);

    // The error mapping of the REST calls.
    static std::exception_ptr handleError(std::exception_ptr error);

    static TrackingSessionResponse readReward(const JsonReader& reader);

private:
    ApiClient& m_client;
};

} // namespace kadenzo
