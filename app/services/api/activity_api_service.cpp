#include "services/api/activity_api_service.h"

#include "services/analytics/usage_event_stand_in.h"
#include "services/api/api_client.h"
#include "services/api/api_error.h"
#include "services/api/reading_failure.h"
#include "services/async_helpers.h"

namespace kadenzo
{

ActivityApiService::ActivityApiService(ApiClient& client) : m_client(client) {}

std::exception_ptr ActivityApiService::handleError(std::exception_ptr error)
{
    return ApiError::map(error);
}

TrackingSessionResponse ActivityApiService::readReward(const JsonReader& reader)
{
    TrackingSessionResponse reward;
    reward.courseId = reader.requireInt("courseId");
    reward.courseTitle = reader.requireText("courseTitle");
    reward.chapterId = reader.optionalInt("chapterId");
    reward.chapterLevel = reader.optionalInt("chapterLevel");
    reward.chapterTitle = reader.optionalText("chapterTitle");
    reward.difficulty = reader.optionalText("difficulty");
    reward.type = reader.requireText("type");
    reward.earnedTensionRods = reader.requireInt("earnedTensionRods");
    reward.earnedDrumKeys = reader.requireInt("earnedDrumKeys");
    return reward;
}

QFuture<QList<TrackingSessionResponse>>
ActivityApiService::sendTrackingSession(const TrackingSessionRequest& request, const QString& device)
{
    reportUsageEvent(QStringLiteral("finished_tracking_session"), {wireText(request.playMode), device});

    ApiRequest call;
    call.method = "POST";
    call.path = QStringLiteral("/tracking/play-session");
    call.rawJsonBody = QByteArray::fromStdString(request.toJsonText());

    Completer<QList<TrackingSessionResponse>> completer;
    whenFinished(
        m_client.authenticated().request(std::move(call)),
        [completer](ApiResponse response)
        {
            try
            {
                completer.complete(JsonReader(response.body).list(&ActivityApiService::readReward));
            }
            catch (...)
            {
                completer.fail(std::current_exception());
            }
        },
        [completer](std::exception_ptr error) { completer.fail(handleError(error)); });
    return completer.future();
}

} // namespace kadenzo
