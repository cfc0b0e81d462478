/*
 * Builds the REST paths for play tracking, chapter progress and highscores and sends them through
 * the authenticated client, which adds the access token. The fetches hand the pending response and
 * a reader to readAnswer, which parses the body and maps a failed call. The clearing and the
 * session post wire their own Completer and get the same mapping from handleError. A body that
 * cannot be read fails the future with the reader's own exception, unmapped. The service holds a
 * reference to the client, which must outlive it.
 */
#include "services/api/activity_api_service.h"

#include "services/api/api_answer.h"

#include "services/analytics/free_play_analytics.h"
#include "services/api/api_client.h"
#include "services/api/api_error.h"
#include "services/api/reading_failure.h"
#include "services/async_helpers.h"

namespace kadenzo
{

ActivityApiService::ActivityApiService(ApiClient& client, AnalyticsController* analytics)
    : m_client(client), m_analytics(analytics)
{
}

// Static, so that the completion callbacks can use it without capturing the service; they have no
// owner and may run after it is gone.
std::exception_ptr ActivityApiService::handleError(std::exception_ptr error)
{
    return ApiError::map(error);
}

QFuture<TrackingResponse> ActivityApiService::fetchActivityTracking(const QString& interval,
                                                                    const std::optional<QString>& studentId,
                                                                    std::int64_t start, std::int64_t end,
                                                                    bool detailed, const QString& timeZone,
                                                                    int startOfWeekDay)
{
    // Encoded so that a slash or question mark in the value cannot start a new segment or the
    // query. The encoded text is plain ASCII, so fromLatin1 loses nothing.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(interval));
    // With interval "days", no student, 100 to 200, not detailed, zone "Europe/Berlin" and week
    // day 1 this gives
    // "/tracking/days?start=100&end=200&detailed=false&timezone=Europe%2FBerlin&startOfWeekDay=1".
    // A student id "a/b" changes the front to "/tracking/student/a%2Fb/days".
    const QString path =
        (studentId ? QStringLiteral("/tracking/student/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(*studentId)) + QLatin1Char('/') + segment
                   : QStringLiteral("/tracking/") + segment) +
        QStringLiteral("?start=") + QString::number(start) + QStringLiteral("&end=") + QString::number(end) +
        QStringLiteral("&detailed=") + (detailed ? QStringLiteral("true") : QStringLiteral("false")) +
        QStringLiteral("&timezone=") + QString::fromLatin1(QUrl::toPercentEncoding(timeZone)) +
        QStringLiteral("&startOfWeekDay=") + QString::number(startOfWeekDay);
    return readAnswer<TrackingResponse>(m_client.authenticated().get(path), &TrackingResponse::read);
}

QFuture<TrackingChapterResponse> ActivityApiService::fetchChapterTracking(std::int64_t chapterId, int level)
{
    return readAnswer<TrackingChapterResponse>(
        m_client.authenticated().get(QStringLiteral("/tracking/chapter/%1/%2").arg(chapterId).arg(level)),
        &TrackingChapterResponse::read);
}

QFuture<QList<ChapterProgressResponse>> ActivityApiService::fetchChapterProgress(std::int64_t chapterId,
                                                                                 int level)
{
    // The answer is a list, so the lambda applies the entry's reader to each element. It captures
    // nothing, as readAnswer requires of a reader.
    return readAnswer<QList<ChapterProgressResponse>>(
        m_client.authenticated().get(
            QStringLiteral("/tracking/chapter/progress/%1/%2").arg(chapterId).arg(level)),
        [](const JsonReader& reader) { return reader.list(&ChapterProgressResponse::read); });
}

QFuture<void> ActivityApiService::clearChapterProgress(std::int64_t chapterId, int level)
{
    Completer<void> completer;
    // Any successful response completes the future, whatever its body holds. Both callbacks
    // capture just the completer, whose copies share one result.
    whenFinished(
        unowned,
        m_client.authenticated().deleteRequest(
            QStringLiteral("/tracking/chapter/progress/%1/%2").arg(chapterId).arg(level)),
        [completer](const ApiResponse&) { completer.complete(); },
        [completer](std::exception_ptr error) { completer.fail(handleError(error)); });
    return completer.future();
}

QFuture<QList<HighscoreEntryResponse>> ActivityApiService::fetchHighscore(std::int64_t chapterId, int level)
{
    return readAnswer<QList<HighscoreEntryResponse>>(
        m_client.authenticated().get(QStringLiteral("/highscore/global/%1/%2").arg(chapterId).arg(level)),
        [](const JsonReader& reader) { return reader.list(&HighscoreEntryResponse::read); });
}

QFuture<QList<TrackingSessionResponse>>
ActivityApiService::sendTrackingSession(const TrackingSessionRequest& request, const QString& device)
{
    // Comes before the post, so the event is reported even when the call fails later.
    if (m_analytics)
    {
        FreePlayAnalytics::sendTrackingSession(wireText(request.playMode), device, *m_analytics);
    }

    ApiRequest call;
    call.method = "POST";
    call.path = QStringLiteral("/tracking/play-session");
    // The request writes its own JSON text, which goes out as the raw body instead of being built
    // again here.
    call.rawJsonBody = QByteArray::fromStdString(request.toJsonText());

    Completer<QList<TrackingSessionResponse>> completer;
    whenFinished(
        unowned, m_client.authenticated().request(std::move(call)),
        [completer](ApiResponse response)
        {
            // Catches what the reader throws and puts it into the future; otherwise the caller
            // would wait for a result that never comes.
            try
            {
                completer.complete(JsonReader(response.body).list(&TrackingSessionResponse::read));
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
