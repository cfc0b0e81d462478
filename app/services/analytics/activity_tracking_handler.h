#pragma once

#include "models/classes/note.h"
#include "models/classes/note_hit.h"
#include "models/database/chapter.h"
#include "models/enums/chapter_level.h"
#include "models/responses/tracking_session_response.h"

#include <QFuture>
#include <QList>

#include <optional>

namespace kadenzo
{

class CourseModel;
class SensorsModel;

// Keeps the open play sessions (free play, song, practice loops) and posts
// them when they end. The notes hub owns the process's one handler.
// UI thread only.
class ActivityTrackingHandler
{
public:
    virtual ~ActivityTrackingHandler() = default;

    // Opens a free-play session when no session is open.
    virtual void startFreePlayTracking() {}
    // Ends the open sessions and posts them; completes with the rewards the
    // server answered (none without hits), or fails when a post fails.
    virtual QFuture<QList<TrackingSessionResponse>>
    endActivityTracking(const std::optional<QList<NoteHit>>& hits = std::nullopt,
                        SensorsModel* sensors = nullptr, CourseModel* courses = nullptr,
                        std::optional<ChapterLevel> level = std::nullopt,
                        const std::optional<Chapter>& chapter = std::nullopt);
    // Records a device note in the most recently opened session.
    virtual void notePlayed(const Note& note) {}
};

} // namespace kadenzo
