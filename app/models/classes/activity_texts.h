#pragma once

#include "app_localizations.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace kadenzo
{

// The derived texts of profiles, notifications and the classroom. Each
// takes the current time and the text table of the language shown
// explicitly, so they are pure and follow a change of language at their
// next call.

// The day word for activity `days` whole days ago: "Today" (0 or less),
// "Yesterday" (1), else "n days ago".
QString activityDayText(std::int64_t days, const AppLocalizations& texts);
// "No Activity" for 0, else "Today", "Yesterday" or "n days ago" by local
// midnights.
QString lastActivityString(std::int64_t lastActivitySecs, const QDateTime& now,
                           const AppLocalizations& texts);
// A profile's playing time: "0 minutes", "1 hour", "2 hours", "1h 30m", "0h 30m".
QString profilePlayingTimeFormatted(std::int64_t seconds, const AppLocalizations& texts);
// A classroom playing time: as above, but under an hour "1 minute" or "30 minutes".
QString classroomPlayingTimeFormatted(std::int64_t seconds, const AppLocalizations& texts);
// A notification's age: "59m", "1h", "1d".
QString notificationDifference(const QDateTime& createdAt, const QDateTime& now);

} // namespace kadenzo
