#pragma once

#include "models/database/course.h"
#include "models/enums/activity_type.h"
#include "models/responses/tracking_response.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class AppLocalizations;

// What the activity statistics' streak and achievements cards and the empty
// state's course suggestion show of an answer; the server computes streaks
// and rewards, these only sort what it sent. Any thread.

// The mark of one day of the streak row.
enum class ActivityDayMark
{
    streak,
    missed,
    empty,
};

// Entry `index` of the server's week flags: true a streak day, false a
// missed one, none or missing an unmarked one.
ActivityDayMark activityDayMark(const QList<std::optional<bool>>& weekStreak, int index);

// "1 day", else "<count> days".
QString activityStreakText(std::int64_t days, const AppLocalizations& texts);

// The rewards of one day: the week view names the day, the day view does not.
struct ActivityAchievementGroup
{
    std::optional<QDate> day;
    QList<TrackingAchievementResponse> rewards;
};

// The achievements card's groups for the interval of `type` around `date`
// (weeks starting on `firstDayOfWeek`), or none when the card is hidden:
// without an answer, in the month and year views, for a day whose list is
// present and empty, for a week without any reward. A day answer without a
// list gives no groups (the card shows its title alone).
std::optional<QList<ActivityAchievementGroup>>
activityAchievementGroups(ActivityType type, const QDate& date,
                          const std::optional<TrackingResponse>& response, int firstDayOfWeek);

// The course the empty state suggests: the first, in list order, that is
// the last played one or has not earned its three drum keys and has a
// chapter; else the first with a chapter; else none.
std::optional<Course> activitySuggestedCourse(const QList<Course>& courses,
                                              std::optional<std::int64_t> lastPlayedCourseId);

} // namespace kadenzo
