#include "services/analytics/activity_tracking_handler.h"

namespace kadenzo
{

QFuture<QList<TrackingSessionResponse>>
ActivityTrackingHandler::endActivityTracking(const std::optional<QList<NoteHit>>&, SensorsModel*,
                                             CourseModel*, std::optional<ChapterLevel>,
                                             const std::optional<Chapter>&)
{
    return QtFuture::makeReadyFuture(QList<TrackingSessionResponse>());
}

} // namespace kadenzo
