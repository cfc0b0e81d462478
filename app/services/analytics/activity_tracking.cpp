/*
 * Builds the request that reports a play session, copying the fields that belong to its kind and
 * leaving the session itself unchanged.
 */
#include "services/analytics/activity_tracking.h"

namespace kadenzo
{

TrackingSessionRequest ActivityTracking::toRequest(std::int64_t endTs) const
{
    TrackingSessionRequest request;
    request.startTs = startTimestamp;
    request.endTs = endTs;
    request.data = data;
    switch (kind)
    {
    case Kind::freePlay:
        request.playMode = TrackingPlayMode::freePlay;
        break;
    case Kind::song:
        request.playMode = playMode;
        request.chapterPartId = chapterPartId;
        request.totalNotes = totalNotes;
        request.totalNotesHands = totalNotesHands;
        request.totalNotesFeet = totalNotesFeet;
        break;
    case Kind::loop:
        request.playMode = TrackingPlayMode::practiceLoop;
        request.chapterPartId = chapterPartId;
        request.chapterPartLoopId = chapterPartLoopId;
        // An unset flag leaves loopCompleted untouched, so "not known" stays distinct from 0,
        // which is sent only for an explicit false.
        if (completed)
        {
            request.loopCompleted = *completed ? 1 : 0;
        }
        break;
    }
    return request;
}

} // namespace kadenzo
