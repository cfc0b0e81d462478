/*
 * Words day counts, playing times and notification ages from plain numbers and timestamps. The
 * units come from integer division, so started minutes, hours and days are dropped, never rounded
 * up. Counts go through tableCount before they reach the text table, and both playing time
 * functions share hoursText.
 */
#include "models/classes/activity_texts.h"

#include <algorithm>
#include <limits>

namespace kadenzo
{
namespace
{

// A count for the tables' messages, which take an int: a count from the
// backend too large for one shows as the largest.
int tableCount(std::int64_t count)
{
    // Clamped before the narrowing: 3,000,000,000 becomes 2,147,483,647 instead of wrapping.
    return int(
        std::clamp<std::int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString hoursText(std::int64_t hours, const AppLocalizations& texts)
{
    return hours == 1 ? texts.hourTitle() : texts.hoursTitle(tableCount(hours));
}

} // namespace

QString activityDayText(std::int64_t days, const AppLocalizations& texts)
{
    if (days <= 0)
    {
        return texts.today();
    }
    if (days == 1)
    {
        return texts.yesterday();
    }
    return texts.daysAgo(tableCount(days));
}

QString lastActivityString(std::int64_t lastActivitySecs, const QDateTime& now, const AppLocalizations& texts)
{
    // Zero stands for "never active" here, not for the start of 1970.
    if (lastActivitySecs == 0)
    {
        return texts.noActivityTitle();
    }
    const QDateTime last = QDateTime::fromSecsSinceEpoch(lastActivitySecs).toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    // The local midnight that began the current day.
    const QDateTime today(localNow.date(), QTime(0, 0));
    const QDateTime yesterday = today.addSecs(-86400);
    if (last > today)
    {
        return texts.today();
    }
    if (last > yesterday)
    {
        return texts.yesterday();
    }
    return texts.daysAgo(tableCount(last.secsTo(localNow) / 86400));
}

QString profilePlayingTimeFormatted(std::int64_t seconds, const AppLocalizations& texts)
{
    if (seconds == 0)
    {
        return texts.minutesTitle(0);
    }
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60;
    // True for whole hours once the seconds are dropped: 7200 gives 2 and 120, so "2 hours". With
    // 5400 it is 1 and 90, and the remainder 90 - 60 makes "1h 30m".
    if (minutes == hours * 60)
    {
        return hoursText(hours, texts);
    }
    return texts.durationTitle(tableCount(hours), tableCount(minutes - hours * 60));
}

QString classroomPlayingTimeFormatted(std::int64_t seconds, const AppLocalizations& texts)
{
    if (seconds == 0)
    {
        return texts.minutesTitle(0);
    }
    const std::int64_t minutes = seconds / 60;
    const std::int64_t hours = seconds / 3600;
    // Takes the whole hours, 60 minutes included, so the test below only needs to be "more than
    // 60".
    if (minutes % 60 == 0)
    {
        return hoursText(hours, texts);
    }
    // 5400 seconds are 90 minutes and show as "1h 30m"; 1800 seconds are 30 and fall through to
    // the minutes text.
    if (minutes > 60)
    {
        return texts.durationTitle(tableCount(hours), tableCount(minutes - hours * 60));
    }
    if (minutes == 1)
    {
        return texts.minuteTitle();
    }
    return texts.minutesTitle(tableCount(minutes));
}

QString notificationDifference(const QDateTime& createdAt, const QDateTime& now)
{
    // A time ahead of the local clock (a clock running late) reads as just made.
    const qint64 seconds = std::max<qint64>(0, createdAt.secsTo(now));
    // From the smallest unit up: 3599 seconds give "59m".
    if (seconds / 3600 == 0)
    {
        return QString::number(seconds / 60) + QLatin1Char('m');
    }
    // Days are tested before hours, or 90000 seconds would read "25h" instead of "1d".
    if (seconds / 86400 != 0)
    {
        return QString::number(seconds / 86400) + QLatin1Char('d');
    }
    return QString::number(seconds / 3600) + QLatin1Char('h');
}

} // namespace kadenzo
