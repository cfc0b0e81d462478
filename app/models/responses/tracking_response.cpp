/*
 * Reads the statistics answers from a JsonReader into plain structs, from the outside in.
 * TrackingResponse::read hands each nested object to the read of its own type, and
 * TrackingChapterResponse::read runs that whole process twice, for the latest and the best
 * statistics. HighscoreEntryResponse::read likewise leaves its user to ProfileResponse::read.
 * Nothing is kept between calls.
 */
#include "models/responses/tracking_response.h"

#include "models/responses/tracking_session_response.h"
#include "services/api/reading_failure.h"

namespace kadenzo
{

TrackingItemResponse TrackingItemResponse::read(const JsonReader& reader)
{
    TrackingItemResponse item;
    item.freePlayTime = reader.requireInt("freePlayTime");
    item.coursesTime = reader.requireInt("coursesTime");
    item.timingAccuracy = reader.requireNumber("timingAccuracy");
    item.dynamicConsistencyHands = reader.requireNumber("dynamicConsistencyHands");
    item.dynamicConsistencyFeet = reader.requireNumber("dynamicConsistencyFeet");
    item.achievements = reader.optionalList("achievements", &TrackingSessionResponse::read);
    item.totalNotes = reader.requireInt("totalNotes");
    item.totalNotesHands = reader.requireInt("totalNotesHands");
    item.totalNotesFeet = reader.requireInt("totalNotesFeet");
    return item;
}

TrackingDetailsResponse TrackingDetailsResponse::read(const JsonReader& reader)
{
    // The values are matched to the fields by position, and all six have the same type. The order
    // here must follow the declaration, since a swap would still compile.
    return {reader.requireInt("streakNotes"), reader.requireInt("perfectNotes"),
            reader.requireInt("earlyNotes"),  reader.requireInt("lateNotes"),
            reader.requireInt("missedNotes"), reader.requireInt("misplayedNotes")};
}

TrackingStreakResponse TrackingStreakResponse::read(const JsonReader& reader)
{
    TrackingStreakResponse streak;
    streak.currentStreak = reader.requireInt("currentStreak");
    streak.longestStreak = reader.requireInt("longestStreak");
    // A null day becomes an empty optional, so an entry has three states: true, false and no
    // value. The entry is kept in either case, so later days don't shift position.
    streak.weekStreak = reader.requireList("weekStreak", [](const JsonReader& day)
                                           { return day.isNull() ? std::optional<bool>() : day.toBool(); });
    return streak;
}

TrackingResponse TrackingResponse::read(const JsonReader& reader)
{
    TrackingResponse response;
    response.overall = TrackingItemResponse::read(reader.at("overall"));
    // The null test comes before the nested read, because TrackingDetailsResponse::read requires
    // all of its keys. A null leaves the optional empty, which ActivityModel::timingAccuracy
    // passes on as no result.
    if (const JsonReader details = reader.at("details"); !details.isNull())
    {
        response.details = TrackingDetailsResponse::read(details);
    }
    if (const JsonReader intervals = reader.at("intervals"); !intervals.isNull())
    {
        response.intervals = intervals.list(&TrackingItemResponse::read);
    }
    if (const JsonReader streak = reader.at("streakInfo"); !streak.isNull())
    {
        response.streakInfo = TrackingStreakResponse::read(streak);
    }
    response.lastPlayedCourseId = reader.optionalInt("lastPlayedCourseId");
    return response;
}

TrackingChapterResponse TrackingChapterResponse::read(const JsonReader& reader)
{
    // Positional again: latest first, then best. Both have the same type, so the compiler would
    // not notice an exchange.
    return {TrackingResponse::read(reader.at("latest")), TrackingResponse::read(reader.at("best"))};
}

ChapterProgressResponse ChapterProgressResponse::read(const JsonReader& reader)
{
    ChapterProgressResponse progress;
    progress.dynamicConsistency = reader.optionalNumber("dynamicConsistency");
    progress.timingAccuracy = reader.optionalNumber("timingAccuracy");
    progress.score = reader.requireNumber("score");
    progress.timestamp = reader.requireInt("timestamp");
    return progress;
}

HighscoreEntryResponse HighscoreEntryResponse::read(const JsonReader& reader)
{
    HighscoreEntryResponse entry;
    entry.profile = ProfileResponse::read(reader.at("profile"));
    // This value, the two consistency numbers and rankPosition are read and dropped, as the row
    // has no field for them. The require calls still demand the keys, so removing them would
    // change which answers are accepted.
    reader.requireInt("perfectHits");
    entry.score = reader.requireNumber("score");
    reader.requireNumber("dynamicConsistencyFeet");
    reader.requireNumber("dynamicConsistencyHands");
    reader.requireInt("rankPosition");
    entry.densePosition = reader.requireInt("densePosition");
    return entry;
}

} // namespace kadenzo
