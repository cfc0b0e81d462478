/*
 * Reads one reward from a JsonReader; TrackingItemResponse::read also uses it for each entry of
 * its achievements list.
 */
#include "models/responses/tracking_session_response.h"

#include "services/api/reading_failure.h"

namespace kadenzo
{

TrackingSessionResponse TrackingSessionResponse::read(const JsonReader& reader)
{
    TrackingSessionResponse reward;
    reward.courseId = reader.requireInt("courseId");
    reward.courseTitle = reader.requireText("courseTitle");
    // The chapter keys and the difficulty are optional, so a reward can name a course alone; users
    // must test them before use.
    reward.chapterId = reader.optionalInt("chapterId");
    reward.chapterLevel = reader.optionalInt("chapterLevel");
    reward.chapterTitle = reader.optionalText("chapterTitle");
    reward.difficulty = reader.optionalText("difficulty");
    reward.type = reader.requireText("type");
    reward.earnedTensionRods = reader.requireInt("earnedTensionRods");
    reward.earnedDrumKeys = reader.requireInt("earnedDrumKeys");
    return reward;
}

} // namespace kadenzo
