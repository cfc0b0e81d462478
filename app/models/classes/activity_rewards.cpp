/*
 * Turns a tracking answer into what the streak and achievement cards display, and picks a course
 * to suggest. The functions keep no state and work only on their arguments. Week rewards are
 * matched to dates by position, counted from activityWeekStart.
 */
#include "models/classes/activity_rewards.h"

#include "app_localizations.h"
#include "models/classes/activity_calendar.h"

namespace kadenzo
{

namespace
{
constexpr int kDaysOfWeek = 7;
constexpr std::int64_t kDrumKeysOfCourse = 3;
} // namespace

ActivityDayMark activityDayMark(const QList<std::optional<bool>>& weekStreak, int index)
{
    // The range is tested first, so `at` is never reached with a bad index; a short list simply
    // leaves its later days unmarked.
    if (index < 0 || index >= weekStreak.size() || !weekStreak.at(index).has_value())
    {
        return ActivityDayMark::empty;
    }
    return *weekStreak.at(index) ? ActivityDayMark::streak : ActivityDayMark::missed;
}

QString activityStreakText(std::int64_t days, const AppLocalizations& texts)
{
    return days == 1 ? texts.dayTitle() : texts.daysTitle(int(days));
}

// No value and an empty list mean different things to the caller: the first hides the card, the
// second keeps it with its title alone.
std::optional<QList<ActivityAchievementGroup>>
activityAchievementGroups(ActivityType type, const QDate& date,
                          const std::optional<TrackingResponse>& response, int firstDayOfWeek)
{
    if (!response)
    {
        return std::nullopt;
    }
    QList<ActivityAchievementGroup> groups;
    if (type == ActivityType::day)
    {
        const auto& rewards = response->overall.achievements;
        if (rewards && rewards->isEmpty())
        {
            return std::nullopt;
        }
        if (rewards)
        {
            groups.append({std::nullopt, *rewards});
        }
        return groups;
    }
    if (type != ActivityType::week || !response->intervals)
    {
        return std::nullopt;
    }
    const QDate first = activityWeekStart(date, firstDayOfWeek);
    const QList<TrackingItemResponse>& intervals = *response->intervals;
    // Entry i is taken as day i of the week: in a week starting on Monday, entry 2 is dated
    // Wednesday. Entries past the seventh are ignored.
    for (int i = 0; i < kDaysOfWeek && i < intervals.size(); ++i)
    {
        const auto& rewards = intervals.at(i).achievements;
        if (rewards && !rewards->isEmpty())
        {
            groups.append({first.addDays(i), *rewards});
        }
    }
    if (groups.isEmpty())
    {
        return std::nullopt;
    }
    return groups;
}

std::optional<Course> activitySuggestedCourse(const QList<Course>& courses,
                                              std::optional<std::int64_t> lastPlayedCourseId)
{
    for (const Course& course : courses)
    {
        const bool lastPlayed = lastPlayedCourseId && course.id == *lastPlayedCourseId;
        // One pass in list order, so an unfinished course with chapters wins over a last played
        // one that comes later.
        if (lastPlayed || (course.earnedDrumKeys < kDrumKeysOfCourse && course.chapterCount > 0))
        {
            return course;
        }
    }
    // Reached when no course matched above, so each course with chapters has its drum keys
    // already; the first of them is offered again.
    for (const Course& course : courses)
    {
        if (course.chapterCount > 0)
        {
            return course;
        }
    }
    return std::nullopt;
}

} // namespace kadenzo
