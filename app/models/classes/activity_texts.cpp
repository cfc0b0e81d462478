#include "models/classes/activity_texts.h"

#include <QHash>

#include <algorithm>

namespace kadenzo
{
namespace
{

QString hoursText(std::int64_t hours, const ActivityTextLookup& texts)
{
    return hours == 1 ? texts(QStringLiteral("hourTitle")) : texts(QStringLiteral("hoursTitle")).arg(hours);
}

} // namespace

QString englishActivityText(const QString& key)
{
    static const QHash<QString, QString> patterns = {
        {QStringLiteral("noActivityTitle"), QStringLiteral("No Activity")},
        {QStringLiteral("today"), QStringLiteral("Today")},
        {QStringLiteral("yesterday"), QStringLiteral("Yesterday")},
        {QStringLiteral("daysAgo"), QStringLiteral("%1 days ago")},
        {QStringLiteral("minutesTitle"), QStringLiteral("%1 minutes")},
        {QStringLiteral("minuteTitle"), QStringLiteral("1 minute")},
        {QStringLiteral("hourTitle"), QStringLiteral("1 hour")},
        {QStringLiteral("hoursTitle"), QStringLiteral("%1 hours")},
        {QStringLiteral("durationTitle"), QStringLiteral("%1h %2m")},
    };
    return patterns.value(key, key);
}

QString lastActivityString(std::int64_t lastActivitySecs, const QDateTime& now,
                           const ActivityTextLookup& texts)
{
    if (lastActivitySecs == 0)
    {
        return texts(QStringLiteral("noActivityTitle"));
    }
    const QDateTime last = QDateTime::fromSecsSinceEpoch(lastActivitySecs).toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const QDateTime today(localNow.date(), QTime(0, 0));
    const QDateTime yesterday = today.addSecs(-86400);
    if (last > today)
    {
        return texts(QStringLiteral("today"));
    }
    if (last > yesterday)
    {
        return texts(QStringLiteral("yesterday"));
    }
    return texts(QStringLiteral("daysAgo")).arg(last.secsTo(localNow) / 86400);
}

QString profilePlayingTimeFormatted(std::int64_t seconds, const ActivityTextLookup& texts)
{
    if (seconds == 0)
    {
        return texts(QStringLiteral("minutesTitle")).arg(0);
    }
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60;
    if (minutes == hours * 60)
    {
        return hoursText(hours, texts);
    }
    return texts(QStringLiteral("durationTitle")).arg(hours).arg(minutes - hours * 60);
}

QString classroomPlayingTimeFormatted(std::int64_t seconds, const ActivityTextLookup& texts)
{
    if (seconds == 0)
    {
        return texts(QStringLiteral("minutesTitle")).arg(0);
    }
    const std::int64_t minutes = seconds / 60;
    const std::int64_t hours = seconds / 3600;
    if (minutes % 60 == 0)
    {
        return hoursText(hours, texts);
    }
    if (minutes > 60)
    {
        return texts(QStringLiteral("durationTitle")).arg(hours).arg(minutes - hours * 60);
    }
    if (minutes == 1)
    {
        return texts(QStringLiteral("minuteTitle"));
    }
    return texts(QStringLiteral("minutesTitle")).arg(minutes);
}

QString notificationDifference(const QDateTime& createdAt, const QDateTime& now)
{
    // A time ahead of the local clock (a clock running late) reads as just made.
    const qint64 seconds = std::max<qint64>(0, createdAt.secsTo(now));
    if (seconds / 3600 == 0)
    {
        return QString::number(seconds / 60) + QLatin1Char('m');
    }
    if (seconds / 86400 != 0)
    {
        return QString::number(seconds / 86400) + QLatin1Char('d');
    }
    return QString::number(seconds / 3600) + QLatin1Char('h');
}

} // namespace kadenzo
