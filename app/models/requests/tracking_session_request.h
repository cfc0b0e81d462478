#pragma once

#include "models/enums/tracking_play_mode.h"
#include "models/requests/tracking_session_data_request.h"

#include <QList>

#include <cstdint>
#include <optional>
#include <string>

namespace kadenzo
{

// The body of a play-session post. Built by the session tracker; the
// activity service writes it.
struct TrackingSessionRequest
{
    std::int64_t startTs = 0; // Unix seconds
    std::int64_t endTs = 0;
    TrackingPlayMode playMode = TrackingPlayMode::freePlay;
    std::optional<std::int64_t> chapterPartId;
    std::optional<std::int64_t> chapterPartLoopId;
    std::optional<std::int64_t> totalNotes;
    std::optional<std::int64_t> totalNotesHands;
    std::optional<std::int64_t> totalNotesFeet;
    std::optional<std::int64_t> loopCompleted; // 1 or 0
    QList<TrackingSessionDataRequest> data;

    // All eleven keys in order ("sections" always null), null where there is
    // no value.
    std::string toJsonText() const;
};

} // namespace kadenzo
