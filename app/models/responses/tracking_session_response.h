#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class JsonReader;

// One reward the server granted for a posted play session.
struct TrackingSessionResponse
{
    std::int64_t courseId = 0;
    QString courseTitle;
    std::optional<std::int64_t> chapterId;
    std::optional<std::int64_t> chapterLevel;
    std::optional<QString> chapterTitle;
    std::optional<QString> difficulty; // "Basic", "Moderate" or "Challenging"
    QString type;                      // "EarnedTensionRods", "EarnedDrumHead" or "EarnedDrumKey"
    std::int64_t earnedTensionRods = 0;
    std::int64_t earnedDrumKeys = 0;

    static TrackingSessionResponse read(const JsonReader& reader);
};

} // namespace kadenzo
