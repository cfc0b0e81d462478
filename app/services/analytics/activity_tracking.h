#pragma once

#include "models/enums/tracking_play_mode.h"
#include "models/requests/tracking_session_request.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// One open play session of the tracker. UI thread only.
struct ActivityTracking
{
    enum class Kind
    {
        freePlay,
        song,
        loop,
    };

    explicit ActivityTracking(Kind kind, std::int64_t start) : kind(kind), startTimestamp(start) {}

    Kind kind;
    std::int64_t startTimestamp; // Unix seconds
    QList<TrackingSessionDataRequest> data;
    // The request of an end whose post has not succeeded yet; a later end
    // sends exactly this again.
    std::optional<TrackingSessionRequest> pendingRequest;
    // An end is posting the pending request; another end leaves it alone.
    bool posting = false;

    // Song sessions.
    TrackingPlayMode playMode = TrackingPlayMode::freePlay;
    std::int64_t chapterPartId = 0; // 0: not known yet
    std::int64_t totalNotes = 0;
    std::int64_t totalNotesHands = 0;
    std::int64_t totalNotesFeet = 0;

    // Loop sessions (chapterPartId above is the loop's part).
    std::int64_t chapterPartLoopId = 0;
    std::optional<bool> completed;

    // The request of the session as it stands, ending at `endTs`.
    TrackingSessionRequest toRequest(std::int64_t endTs) const;
};

} // namespace kadenzo
