/*
 * Does the date arithmetic and the wording for stepping through activity intervals. The previous
 * and next functions share one stepping helper, and activityHasNextDate builds on the same step,
 * so the arrow's state and its target agree. The week text takes its first day from
 * activityWeekStart. The current time is passed in by the caller rather than read here.
 */
#include "models/classes/activity_calendar.h"

#include "app_localizations.h"
#include "utils/text/date_format.h"

namespace kadenzo
{

namespace
{
// `direction` is -1 or 1 in the calls here. Month steps do not always undo each other: from March
// 31 back gives the last day of February, and forward from February 28 gives March 28.
QDateTime stepped(ActivityType type, const QDateTime& date, int direction)
{
    switch (type)
    {
    case ActivityType::day:
        return date.addDays(direction);
    case ActivityType::week:
        return date.addDays(7 * direction);
    case ActivityType::month:
        // QDate clamps a day the target month lacks to its last day.
        return date.date().addMonths(direction).startOfDay();
    case ActivityType::year:
        return date.date().addYears(direction).startOfDay();
    }
    // Reached only for a value outside the enum; the date stays unchanged.
    return date;
}
} // namespace

QDateTime activityPreviousDate(ActivityType type, const QDateTime& date)
{
    return stepped(type, date, -1);
}

QDateTime activityNextDate(ActivityType type, const QDateTime& date)
{
    return stepped(type, date, 1);
}

bool activityHasNextDate(ActivityType type, const QDateTime& date, const QDateTime& now)
{
    // Strict: a next date exactly equal to `now` does not count.
    return activityNextDate(type, date) < now;
}

QDate activityWeekStart(const QDate& day, int firstDayOfWeek)
{
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 to match
    // `firstDayOfWeek`.
    const int weekday = day.dayOfWeek() % 7;
    // Adding 7 keeps the remainder from going negative. For a Sunday in a week starting on Monday,
    // (0 - 1 + 7) % 7 = 6, so it goes back six days.
    return day.addDays(-((weekday - firstDayOfWeek + 7) % 7));
}

QString activityDateText(ActivityType type, const QDateTime& date, const QDateTime& now,
                         const QString& languageCode, int firstDayOfWeek, const AppLocalizations& texts)
{
    // Both times are converted to local ones, so "today" follows the user's calendar day, not the
    // UTC one.
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    switch (type)
    {
    case ActivityType::day:
    {
        const QString monthAndDay = formatDateSkeleton(day, QStringLiteral("MMMM"), languageCode) +
                                    QLatin1Char(' ') +
                                    formatDateSkeleton(day, QStringLiteral("d"), languageCode);
        if (day == today)
        {
            return texts.todayTitle(monthAndDay);
        }
        if (day == today.addDays(-1))
        {
            return texts.yesterdayTitle(monthAndDay);
        }
        return formatDateSkeleton(day, QStringLiteral("MMMMEEEEd"), languageCode);
    }
    case ActivityType::week:
    {
        const QDate first = activityWeekStart(day, firstDayOfWeek);
        const QString skeleton =
            languageCode == QLatin1String("pt") ? QStringLiteral("MEd") : QStringLiteral("MMMEd");
        // Both ends are inclusive, hence six days and not seven.
        return formatDateSkeleton(first, skeleton, languageCode) + QStringLiteral(" - ") +
               formatDateSkeleton(first.addDays(6), skeleton, languageCode);
    }
    case ActivityType::month:
        // The year is left out only when it is the current one.
        return formatDateSkeleton(
            day, day.year() == today.year() ? QStringLiteral("MMMM") : QStringLiteral("yMMMM"), languageCode);
    case ActivityType::year:
        return formatDateSkeleton(day, QStringLiteral("y"), languageCode);
    }
    return {};
}

QString activityTypeName(ActivityType type, const AppLocalizations& texts)
{
    switch (type)
    {
    case ActivityType::day:
        return texts.day();
    case ActivityType::week:
        return texts.week();
    case ActivityType::month:
        return texts.month();
    case ActivityType::year:
        return texts.year();
    }
    return {};
}

} // namespace kadenzo
