#pragma once

#include "models/requests/tracking_session_request.h"
#include "models/responses/tracking_response.h"
#include "models/responses/tracking_session_response.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace kadenzo
{

class AnalyticsController;
class ApiClient;
class JsonReader;
struct ApiResponse;

// The play-session post on the authenticated client. Failures of the call
// come as ErrorResponse ("network-issue" without a response); a malformed
// answer as ReadingFailure. UI thread only.
class ActivityApiService
{
public:
    // The play sessions are reported to `analytics` (none when null).
    explicit ActivityApiService(ApiClient& client, AnalyticsController* analytics = nullptr);
    virtual ~ActivityApiService() = default;

    // Reports "finished_tracking_session" with the request's mode and the
    // device text, whatever the outcome, then posts the request; completes
    // with the rewards the server granted.
    virtual QFuture<QList<TrackingSessionResponse>> sendTrackingSession(const TrackingSessionRequest& request,
                                                                        const QString& device);

    // The statistics of a period: interval "days" or "months"; start and end
    // in Unix seconds; a student's by their enrolment id. The enrolment id
    // goes out as one path segment, the time zone as one query value.
    // Virtual so that a benchmark can answer from memory.
    virtual QFuture<TrackingResponse> fetchActivityTracking(const QString& interval,
                                                            const std::optional<QString>& studentId,
                                                            std::int64_t start, std::int64_t end,
                                                            bool detailed, const QString& timeZone,
                                                            int startOfWeekDay);
    // `level` is the chapter level's index (0 basic, 1 moderate, 2 challenging).
    QFuture<TrackingChapterResponse> fetchChapterTracking(std::int64_t chapterId, int level);
    QFuture<QList<ChapterProgressResponse>> fetchChapterProgress(std::int64_t chapterId, int level);
    QFuture<void> clearChapterProgress(std::int64_t chapterId, int level);
    QFuture<QList<HighscoreEntryResponse>> fetchHighscore(std::int64_t chapterId, int level);

    // The error mapping of the REST calls.
    static std::exception_ptr handleError(std::exception_ptr error);

private:
    ApiClient& m_client;
    AnalyticsController* m_analytics = nullptr;
};

} // namespace kadenzo
