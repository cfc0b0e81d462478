#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace kadenzo
{

// The derived texts of profiles, notifications and the classroom. Each
// takes the current time and the text lookup explicitly, so they are pure.
// A lookup maps a text key to its localised pattern, with %1 (and %2) for
// the numbers: "noActivityTitle", "today", "yesterday", "daysAgo" ("%1 days
// ago"), "minutesTitle" ("%1 minutes"), "minuteTitle", "hourTitle",
// "hoursTitle" ("%1 hours"), "durationTitle" ("%1h %2m").
using ActivityTextLookup = std::function<QString(const QString& key)>;

// The English patterns.
QString englishActivityText(const QString& key);

// "No Activity" for 0, else "Today", "Yesterday" or "n days ago" by local
// midnights.
QString lastActivityString(std::int64_t lastActivitySecs, const QDateTime& now,
                           const ActivityTextLookup& texts = englishActivityText);
// A profile's playing time: "0 minutes", "1 hour", "2 hours", "1h 30m", "0h 30m".
QString profilePlayingTimeFormatted(std::int64_t seconds,
                                    const ActivityTextLookup& texts = englishActivityText);
// A classroom playing time: as above, but under an hour "1 minute" or "30 minutes".
QString classroomPlayingTimeFormatted(std::int64_t seconds,
                                      const ActivityTextLookup& texts = englishActivityText);
// A notification's age: "59m", "1h", "1d".
QString notificationDifference(const QDateTime& createdAt, const QDateTime& now);

} // namespace kadenzo
