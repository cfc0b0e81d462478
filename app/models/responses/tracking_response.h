#pragma once

#include "models/responses/profile_response.h"
#include "models/responses/tracking_session_response.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class JsonReader;

// The activity statistics as the server sends them. Read only.

// A reward in the statistics: the same keys as a session's reward.
using TrackingAchievementResponse = TrackingSessionResponse;

// Totals of a period or of one interval.
struct TrackingItemResponse
{
    std::int64_t freePlayTime = 0; // seconds
    std::int64_t coursesTime = 0;  // seconds
    double timingAccuracy = 0.0;
    double dynamicConsistencyHands = 0.0;
    double dynamicConsistencyFeet = 0.0;
    std::optional<QList<TrackingAchievementResponse>> achievements;
    std::int64_t totalNotes = 0;
    std::int64_t totalNotesHands = 0;
    std::int64_t totalNotesFeet = 0;

    static TrackingItemResponse read(const JsonReader& reader);
};

struct TrackingDetailsResponse
{
    std::int64_t streakNotes = 0;
    std::int64_t perfectNotes = 0;
    std::int64_t earlyNotes = 0;
    std::int64_t lateNotes = 0;
    std::int64_t missedNotes = 0;
    std::int64_t misplayedNotes = 0;

    static TrackingDetailsResponse read(const JsonReader& reader);
};

struct TrackingStreakResponse
{
    std::int64_t currentStreak = 0;
    std::int64_t longestStreak = 0;
    QList<std::optional<bool>> weekStreak;

    static TrackingStreakResponse read(const JsonReader& reader);
};

// The statistics of a period.
struct TrackingResponse
{
    TrackingItemResponse overall;
    std::optional<TrackingDetailsResponse> details;
    std::optional<QList<TrackingItemResponse>> intervals;
    std::optional<TrackingStreakResponse> streakInfo;
    std::optional<std::int64_t> lastPlayedCourseId;

    static TrackingResponse read(const JsonReader& reader);
};

// The latest and the best statistics of one chapter level.
struct TrackingChapterResponse
{
    TrackingResponse latest;
    TrackingResponse best;

    static TrackingChapterResponse read(const JsonReader& reader);
};

// One played session of a chapter level, for the progress chart.
struct ChapterProgressResponse
{
    std::optional<double> dynamicConsistency;
    std::optional<double> timingAccuracy;
    double score = 0.0;
    std::int64_t timestamp = 0; // Unix seconds

    static ChapterProgressResponse read(const JsonReader& reader);
};

// One leaderboard row.
struct HighscoreEntryResponse
{
    ProfileResponse profile;
    double score = 0.0;
    std::int64_t densePosition = 0;

    static HighscoreEntryResponse read(const JsonReader& reader);
};

} // namespace kadenzo
